#include "HeadlessBrowser.h"
#include "TestEnv.h"
#include "TestPictures.h"

#include "draws/photo/PhoneSignInServer.h"
#include "draws/photo/PhotoDatabase.h"
#include "draws/photo/PhotoRules.h"
#include "platform/Clock.h"

#include <QFile>
#include <QTest>

namespace {

// With PRIZEDRAW_SCREENSHOTS set to a folder, the pages are kept there as PNGs for people to look at.
void keepScreenshot(HeadlessBrowser &browser, const QString &name)
{
    const QString folder = qEnvironmentVariable("PRIZEDRAW_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QFile shot(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (shot.open(QIODevice::WriteOnly))
        shot.write(browser.screenshot());
}

class PhoneSignInBrowser : public TestEnv
{
protected:
    void SetUp() override
    {
        db = std::make_unique<PhotoDatabase>(dir.path());
        ASSERT_EQ(db->open(), PhotoDatabase::Opening::Opened);
        server.setHandler([this](const PhoneSignIn &s) {
            PhoneSignInAnswer a;
            ++counter;
            if (db->hasStoredName(PhotoRules::storedName(s.name))) {
                a.outcome = PhoneSignInAnswer::Outcome::Duplicate;
                return a;
            }
            db->append(counter, s.name, s.phone, Clock::now(), s.bmp, s.picture);
            a.outcome = PhoneSignInAnswer::Outcome::SignedIn;
            a.number = counter;
            a.name = PhotoRules::storedName(s.name);
            return a;
        });
        PhoneSignInServer::Options options;
        options.address = QHostAddress(QStringLiteral("127.0.0.1"));
        options.port = 0;
        ASSERT_TRUE(server.start(options));
    }

    std::unique_ptr<PhotoDatabase> db;
    PhoneSignInServer server;
    int counter = 0;
};

TEST_F(PhoneSignInBrowser, AGuestSignsInWithASelfieFromTheFormInARealBrowser)
{
    HeadlessBrowser browser;
    QString why;
    ASSERT_TRUE(browser.start(&why)) << qPrintable(why) << qPrintable(browser.log());
    ASSERT_TRUE(browser.emulatePhone(390, 844, 2));
    ASSERT_TRUE(browser.open(server.url())) << qPrintable(browser.lastError());
    EXPECT_TRUE(browser
                    .evaluate(QStringLiteral("!!document.querySelector('input[type=file][accept=\"image/*\"]"
                                             "[capture=user]')"))
                    .toBool());
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.documentElement.lang")).toString(), QStringLiteral("zh-CN"));
    keepScreenshot(browser, QStringLiteral("phone-form"));

    const QString selfie = path(QStringLiteral("selfie.jpg"));
    QFile file(selfie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TestPictures::selfieJpeg());
    file.close();
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=name]"), QStringLiteral("张三")));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=phone]"), QStringLiteral("13800138000")));
    ASSERT_TRUE(browser.chooseFiles(QStringLiteral("input[type=file]"), {selfie}));
    // The page's own script shows the chosen selfie.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return browser.evaluate(QStringLiteral("document.getElementById('preview').className")) ==
                   QStringLiteral("shown");
        },
        5000));
    keepScreenshot(browser, QStringLiteral("phone-form-filled"));
    browser.clearEvents();
    ASSERT_TRUE(browser.click(QStringLiteral("button[type=submit]")));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    const QString answer = browser.evaluate(QStringLiteral("document.body.innerText")).toString();
    EXPECT_TRUE(answer.contains(QStringLiteral("签到成功"))) << qPrintable(answer);
    EXPECT_TRUE(answer.contains(QStringLiteral("1"))) << qPrintable(answer);
    ASSERT_EQ(db->count(), 1);
    EXPECT_EQ(db->guest(1).name, QStringLiteral("张三"));
    EXPECT_EQ(db->guest(1).phone, QStringLiteral("13800138000"));
    EXPECT_EQ(QImage::fromData(db->photo(1), "BMP").size(), QSize(342, 352));
    keepScreenshot(browser, QStringLiteral("phone-signed-in"));

    // The same name again from the form: the desk's refusal, with the entries kept for correcting.
    ASSERT_TRUE(browser.open(server.url()));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=name]"), QStringLiteral("张三")));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=phone]"), QStringLiteral("13900000000")));
    ASSERT_TRUE(browser.chooseFiles(QStringLiteral("input[type=file]"), {selfie}));
    browser.clearEvents();
    ASSERT_TRUE(browser.click(QStringLiteral("button[type=submit]")));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelector('.message').innerText")).toString(),
              QStringLiteral("参与者重复,请修改"));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelector('input[name=phone]').value")).toString(),
              QStringLiteral("13900000000"));
    keepScreenshot(browser, QStringLiteral("phone-duplicate"));
    EXPECT_EQ(db->count(), 1);
}

} // namespace
