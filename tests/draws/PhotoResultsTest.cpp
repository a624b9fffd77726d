// The photo mode's guests watch their draw on the same results page as the number draw's: the sign-in page links to
// it, it stays at its address when the sign-in screen closes, and the photo draw's winners appear there masked.
#include "PhotoTestSupport.h"
#include "RawHttpClient.h"

#include "draws/phones/PhoneHall.h"
#include "draws/photo/PhoneSignInServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <future>

namespace {

// Signs three guests in at the desk, draws all of them on a second screen, and reads the results
// page over HTTP before, between and after. The port and token path are taken from the first
// screen's server, and each later request reuses them, so the test also proves that the address
// outlives that screen.
class PhotoResults : public PhotoFixture
{
protected:
    // Polls the future with a zero wait inside runUntil instead of blocking on it, so this thread
    // can go on working while the request is under way.
    RawHttpResponse get(const QByteArray &path)
    {
        RawHttpClient::Request r;
        r.bytes = RawHttpClient::get(path);
        r.port = port;
        std::future<RawHttpResponse> answer = RawHttpClient::start(r);
        runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.get();
    }
    // A body that is not a JSON object gives an empty object here, so the callers' value checks
    // fail instead of crashing.
    QJsonObject results() { return QJsonDocument::fromJson(get(resultsPath + "/state").body).object(); }
    quint16 port = 0;
    QByteArray resultsPath;
};

} // namespace

TEST_F(PhotoResults, ThePhotoDrawsWinnersAppearMaskedOnTheResultsPageOfTheSignIn)
{
    ASSERT_TRUE(openScreen(true));
    PhoneSignInServer *server = screen->phoneSignIn();
    ASSERT_TRUE(server && server->isListening());
    // Copied while the screen exists: it is null after the close below, and the later requests
    // still need both values.
    port = server->port();
    resultsPath = "/r/" + server->token().toLatin1();
    const RawHttpResponse form = get("/s/" + server->token().toLatin1());
    EXPECT_TRUE(form.text().contains(QStringLiteral("id=\"results\""))) << "the sign-in page links to the results";
    // Each name needs its own second character, since a repeated name is refused as a duplicate.
    for (int i = 1; i <= 3; ++i)
        signIn(QStringLiteral("张%1").arg(QChar(u'一' + i)), QStringLiteral("1390000000%1").arg(i));
    EXPECT_EQ(results().value("count").toInt(), 3);
    EXPECT_EQ(results().value("kind").toString(), QStringLiteral("photo"));

    // The sign-in closes; its results page stays, on the same address, for the draw.
    screen->close();
    ASSERT_TRUE(runUntil([this] { return screen.isNull(); }));
    ASSERT_EQ(get(resultsPath).status, 200);

    panel->findChild<QAbstractButton *>(QStringLiteral("抽奖系统单选框"))->click();
    // 1 + 1 + 1 prizes for three guests: everybody wins, so the checks hold whatever the draw
    // picks.
    panel->quantityBox(1)->setText(QStringLiteral("1"));
    panel->quantityBox(2)->setText(QStringLiteral("1"));
    panel->quantityBox(3)->setText(QStringLiteral("1"));
    ASSERT_TRUE(openScreen(false));
    click(QStringLiteral("照片抽奖按钮"));
    click(QStringLiteral("图形按钮1"));
    ASSERT_TRUE(runUntil([this] { return screen.isNull(); }));
    ASSERT_EQ(winners->rows().size(), 3);

    const QJsonObject shown = results();
    EXPECT_EQ(shown.value("phase").toString(), QStringLiteral("complete"));
    const QJsonArray list = shown.value("winners").toArray();
    ASSERT_EQ(list.size(), 3);
    QStringList classes;
    for (const QJsonValue &v : list) {
        const QJsonObject w = v.toObject();
        classes << w.value("class").toString();
        EXPECT_TRUE(w.value("number").toString().contains(QStringLiteral("****")))
            << qPrintable(w.value("number").toString());
        EXPECT_TRUE(w.value("name").toString().startsWith(QStringLiteral("张")));
        // The names have two characters, so only the surname stays readable.
        EXPECT_TRUE(w.value("name").toString().endsWith(QLatin1Char('*')));
    }
    // The comparison is ordered: third prize first, first prize last.
    EXPECT_EQ(classes, (QStringList{QStringLiteral("三等奖"), QStringLiteral("二等奖"), QStringLiteral("一等奖")}));
    // Searches the raw reply, so a number in any field counts, not just in the winners' list.
    const QByteArray body = get(resultsPath + "/state").body;
    EXPECT_FALSE(body.contains("13900000001")) << "no whole number on a phone";
    EXPECT_FALSE(body.contains("BM")) << "no photo";
}
