/*
 * Runs the phones' side of a draw: takes sign-ins, fixes the list and publishes the state that
 * phones poll. A number draw goes through open(), take(), closeSignIn(), startDraw(), addWinner()
 * and endDraw() with its own server. A photo draw goes through openPhoto(), startPhotoDraw(),
 * addPhotoWinner() and endDraw(); its caller shares the board, and servePhoto() starts a server
 * here later. The phase decides whether a sign-in is accepted, and publish() rebuilds the whole
 * state from the members after a change. m_entries, m_names and m_places grow together; places
 * count from 1, so place 0 means not in the list.
 */
#include "draws/phones/PhoneHall.h"

#include "draws/number/NumberRules.h"
#include "draws/phones/HallRules.h"
#include "draws/phones/ResultsBoard.h"
#include "draws/photo/PhoneSignInPage.h"
#include "draws/photo/PhoneSignInServer.h"
#include "draws/photo/PhotoRules.h"
#include "formats/Gbk.h"
#include "platform/Clock.h"
#include "platform/DrawChance.h"
#include "platform/Random.h"
#include "platform/SecureToken.h"
#include "platform/TimeScale.h"

#include <QCryptographicHash>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// The sign-in server's options for an opening: its address, port, language, event, results board and token.
PhoneSignInServer::Options serverOptionsFor(const PhoneHall::Options &hall, const std::shared_ptr<ResultsBoard> &board,
                                            const QString &token)
{
    PhoneSignInServer::Options options;
    options.address = hall.address;
    options.port = hall.port;
    // Any value but 2 counts as 1, as in makeBoard() and publish(), so the server is given the
    // language the page's texts are picked in.
    options.language = hall.language == 2 ? 2 : 1;
    options.meeting = hall.event;
    options.results = board;
    options.token = token;
    return options;
}

// A file that cannot be opened reads as an empty string, just as an empty file does.
QString resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One text in both languages, as UTF-8 bytes that pick() decodes.
struct Texts
{
    const char *zh;
    const char *en;
};

QString pick(const Texts &t, int language)
{
    return QString::fromUtf8(language == 2 ? t.en : t.zh);
}

// The page's own texts; those the script needs travel in the state.
const QList<QPair<const char *, Texts>> kPageTexts = {
    {"subheading", {"抽奖结果 · LIVE RESULTS", "LIVE RESULTS"}},
    {"offline", {"网络中断，正在重新连接…", "The network is down; trying again…"}},
    {"winnersTitle", {"中奖名单", "Winners"}},
    {"noWinners", {"抽奖尚未开始，请留意大屏幕。", "The draw has not begun yet. Watch the big screen."}},
    {"checkTitle", {"公正验证", "Check the draw yourself"}},
    {"waiting", {"抽奖结束后，本机将自行验证结果。", "When the draw ends this phone checks it by itself."}},
    {"countLabel", {"签到人数：", "Signed in:"}},
    {"seedLabel", {"随机种子 SHA-256（签到开始前公布）：", "Seed SHA-256 (shown before sign-in began):"}},
    {"listLabel", {"签到名单：", "Sign-in list:"}},
    {"how",
     {"随机种子在签到开始前就已抽定并公布其 SHA-256；签到结束时名单固定，每位来宾只以加密凭证 SHA-256(密钥‖手机号) "
      "出现在名单中。抽奖结束后本机取得种子和名单，自行计算种子的哈希并重新抽出中奖者，与大屏幕对照。",
      "The seed was drawn and its SHA-256 shown before anyone signed in; at the close the list was fixed, each guest "
      "appearing only as a keyed hash SHA-256(key ‖ phone number). After the draw this phone gets the seed and the "
      "list, "
      "hashes the seed and draws the winners again, to hold them against the big screen."}},
};

// publish() sends these with %1, %2 and %3 still in them, as nothing on this side fills them in.
// Both languages of a text must use the same numbers for the same values.
const QList<QPair<const char *, Texts>> kScriptTexts = {
    {"title", {"抽奖结果", "Results"}},
    {"count", {"%1 人", "%1"}},
    {"listSize2", {"%1 人，名单 SHA-256：", "%1 guests, list SHA-256:"}},
    {"notClosed", {"签到进行中，开奖时公布", "Sign-in is open; published at the draw"}},
    {"mine", {"您在名单第 %1 位，凭证", "You are number %1 in the list, receipt"}},
    {"won", {"恭喜您获得%1", "Congratulations: %1"}},
    {"forfeited", {"弃奖", "forfeited"}},
    {"signin", {"签到进行中", "Sign-in is open"}},
    {"closed", {"签到已结束，即将开奖", "Sign-in has closed; the draw begins"}},
    {"drawing", {"正在抽奖…", "Drawing…"}},
    {"complete", {"抽奖已结束", "The draw has ended"}},
    {"stopped", {"抽奖已停止", "The draw was stopped"}},
    {"checking", {"正在验证…", "Checking…"}},
    {"ok", {"与大屏幕结果一致", "matches the big screen"}},
    {"noSeed", {"没有收到随机种子", "no seed came"}},
    {"seedDiffers",
     {"随机种子与签到前公布的 SHA-256 不符", "the seed does not hash to the commitment shown before sign-in"}},
    {"commitmentChanged",
     {"随机种子的 SHA-256 与本机先前看到的不同", "the seed commitment is not the one this phone saw before"}},
    {"listCommitmentChanged",
     {"名单的 SHA-256 与本机先前看到的不同", "the list commitment is not the one this phone saw before"}},
    {"listDiffers", {"公布的名单与名单 SHA-256 不符", "the published list does not hash to its commitment"}},
    {"listSize", {"名单有 %1 人，公布的是 %2 人", "the list holds %1 guests, %2 were announced"}},
    {"receiptMissing", {"名单第 %1 位不是您的签到凭证", "place %1 of the list is not your receipt"}},
    {"extraWinner", {"第 %1 位中奖者无法由种子抽出", "winner %1 cannot be drawn from the seed"}},
    {"winnerDiffers",
     {"第 %1 位中奖者不同：公布的是名单第 %2 位，种子抽出的是第 %3 位",
      "winner %1 differs: place %2 was announced, the seed draws place %3"}},
    {"prizeDiffers",
     {"第 %1 位中奖者的奖项不同：公布的是%2，应为%3", "winner %1's prize differs: %2 announced, %3 due"}},
    {"incomplete", {"抽奖完毕却只公布了 %1 位中奖者，应有 %2 位", "the draw ended with %1 winners announced, %2 due"}},
};

// The form in which a content security policy names an inline script. The browser hashes the exact
// text between the script tags, so a single blank added to the script on the page, but not here,
// stops it from running.
QByteArray scriptHash(const QString &script)
{
    return "'sha256-" + QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha256).toBase64() + "'";
}

} // namespace

PhoneHall::PhoneHall(QObject *parent) : QObject(parent)
{
    // of() finds the hall by this name; with another name it would make a new hall at each call.
    setObjectName(QStringLiteral("phoneHall"));
}

PhoneHall::~PhoneHall()
{
    stop();
}

// Gives the one hall of this owner, made at the first call. The owner is its parent and deletes
// it, so callers must not. Only direct children are searched, so a hall deeper in the tree is not
// taken for this one.
PhoneHall *PhoneHall::of(QObject *owner)
{
    if (!owner)
        return nullptr;
    if (auto *hall = owner->findChild<PhoneHall *>(QStringLiteral("phoneHall"), Qt::FindDirectChildrenOnly))
        return hall;
    return new PhoneHall(owner);
}

QString PhoneHall::checkScript()
{
    return resource(QStringLiteral(":/pages/HallCheck.js"));
}

// Fills in the page, works out its policy and draws the token, for both kinds of draw. False means
// that no token could be made.
bool PhoneHall::makeBoard(const Options &options)
{
    // The page: the same bytes for every phone; the state it polls carries the rest.
    const int language = options.language == 2 ? 2 : 1;
    const QString check = checkScript();
    const QString script = resource(QStringLiteral(":/pages/ResultsPage.js"));
    QString page = resource(QStringLiteral(":/pages/ResultsPage.html"));
    QList<QPair<QString, QString>> values;
    const QString title =
        options.event.trimmed().isEmpty() ? pick({"抽奖结果", "Results"}, language) : options.event.trimmed();
    values.append({QStringLiteral("lang"), language == 2 ? QStringLiteral("en") : QStringLiteral("zh-CN")});
    values.append({QStringLiteral("title"), PhoneSignInPage::escape(title)});
    for (const auto &t : kPageTexts)
        values.append({QString::fromLatin1(t.first), PhoneSignInPage::escape(pick(t.second, language))});
    // The scripts last: nothing is looked for inside them.
    QString out;
    qsizetype at = 0;
    while (at < page.size()) {
        // In "<h1>{{title}}</h1>" from is 4 and to is 11, so the key is the 5 characters from 6
        // and the search goes on at 13. It reads only the template, never out, so braces in an
        // event's title or a script are not expanded. An unknown key leaves nothing in its place,
        // and "{{" without "}}" ends the loop with the rest copied as it stands.
        const qsizetype from = page.indexOf(QLatin1String("{{"), at);
        const qsizetype to = from < 0 ? -1 : page.indexOf(QLatin1String("}}"), from);
        if (to < 0)
            break;
        out += QStringView(page).mid(at, from - at);
        const QString key = page.mid(from + 2, to - from - 2);
        if (key == QLatin1String("check"))
            out += check;
        else if (key == QLatin1String("script"))
            out += script;
        for (const auto &v : values)
            if (v.first == key)
                out += v.second;
        at = to + 2;
    }
    out += QStringView(page).mid(at);
    // Everything is forbidden but what is named here: the two scripts by their hashes, inline
    // styles, data: images and requests to the page's own server, which the polling needs. A page
    // that gains another script or an outside font needs a new entry.
    const QByteArray policy = "default-src 'none'; style-src 'unsafe-inline'; script-src " + scriptHash(check) + ' ' +
                              scriptHash(script) +
                              "; connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'; "
                              "frame-ancestors 'none'";
    m_board = std::make_shared<ResultsBoard>(out.toUtf8(), policy);

    m_token = SecureToken::make(16);
    return !m_token.isEmpty();
}

void PhoneHall::begin(const Options &options, bool photo)
{
    // stop() leaves the facts of the last draw in place, so recordFacts() can still be read after
    // it; they are wiped only here, when the next draw begins.
    stop();
    m_photo = photo;
    m_error.clear();
    m_options = options;
    m_photoCount = 0;
    m_entries.clear();
    m_names.clear();
    m_places.clear();
    m_winners.clear();
    m_excluded.clear();
    m_steps.clear();
    m_published.clear();
    m_listSha256.clear();
    m_listClosed = QDateTime();
    m_seed.clear();
    m_photoSeedSha256.clear();
    m_complete = false;
}

bool PhoneHall::open(const Options &options)
{
    begin(options, false);
    // The seed is fixed, and its commitment shown, before any guest can sign in.
    m_seed = Random::drawSeed();
    // The token is base64url text, so it is decoded back to raw bytes for the key. If no token
    // came, the result is empty and the size check below ends the opening.
    m_key = QByteArray::fromBase64(SecureToken::make(32).toLatin1(),
                                   QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (m_key.size() != 32) {
        m_error = tr("no secure random bytes for the list's key");
        return false;
    }
    m_seedCommitted = Clock::now();

    m_list.setFileName(options.listFile);
    // Truncate empties a list already at this path, so the file holds the sign-ins of this opening
    // only.
    if (!m_list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = tr("cannot write %1").arg(options.listFile);
        return false;
    }

    if (!makeBoard(options))
        return false;
    PhoneSignInServer::Options serverOptions = serverOptionsFor(m_options, m_board, m_token);
    serverOptions.selfie = false;
    m_server = new PhoneSignInServer(this);
    m_server->setHandler([this](const PhoneSignIn &signIn) { return take(signIn); });
    // The phase and the first state are set before the server starts, so the first phone to arrive
    // finds a filled board and take() does not answer that sign-in is closed. If the start fails,
    // the phase goes back to Off.
    m_phase = Phase::SigningIn;
    publish();
    if (!m_server->start(serverOptions)) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        m_list.close();
        m_phase = Phase::Off;
        return false;
    }
    return true;
}

// Starts no server: the board goes to the caller, and shared ownership keeps it alive there even
// after stop() lets go of it here. Null means that the board could not be made ready.
std::shared_ptr<ResultsBoard> PhoneHall::openPhoto(const Options &options)
{
    begin(options, true);
    if (!makeBoard(options))
        return nullptr;
    m_phase = Phase::SigningIn;
    publish();
    return m_board;
}

void PhoneHall::servePhoto()
{
    // Does nothing for a number draw, or when a server already stands, so a repeated call is
    // harmless.
    if (!isPhoto() || m_server)
        return;
    m_board->setSignInOpen(false);
    if (m_phase == Phase::SigningIn)
        m_phase = Phase::Closed;
    publish();
    m_server = new PhoneSignInServer(this);
    // Nobody signs in here any more: the sign-in screen has closed.
    m_server->setHandler([](const PhoneSignIn &) { return PhoneSignInAnswer{}; });
    // Reuses the options, board and token of openPhoto(). If the start fails, the draw goes on and
    // publish() still fills the board, but resultsUrl() is empty and m_error holds the reason.
    if (!m_server->start(serverOptionsFor(m_options, m_board, m_token))) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
    }
}

void PhoneHall::setPhotoCount(int guests)
{
    m_photoCount = guests;
    publish();
}

void PhoneHall::startPhotoDraw(const QList<Step> &steps, const QString &seedSha256)
{
    if (!isPhoto())
        return;
    m_steps = steps;
    // The caller holds the photo draw's seed; only its hash comes here, and m_seed stays empty.
    m_photoSeedSha256 = seedSha256;
    m_winners.clear();
    m_phase = Phase::Drawing;
    publish();
}

void PhoneHall::addPhotoWinner(const QString &prizeClass, const QString &name, const QString &phone)
{
    if (!isPhoto())
        return;
    // Place 0, because photo guests are not in this hall's list.
    m_winners.append({prizeClass, 0, false, PhotoRules::maskPhone(phone), HallRules::maskName(name)});
    publish();
}

void PhoneHall::stop()
{
    // The server goes first, since its handler calls take(), which uses the list and the phase
    // changed below. A second call finds nothing left to do, so the destructor can call this at
    // any time.
    if (m_server) {
        m_server->stop();
        delete m_server;
        m_server = nullptr;
    }
    if (m_list.isOpen())
        m_list.close();
    m_board.reset();
    m_phase = Phase::Off;
}

// Checks a sign-in from the cheapest test to the disk write, and changes the lists only once all
// have passed, so a refused guest can simply try again. A blank phone field is Incomplete, while
// one with text that is no mobile number is BadPhone.
PhoneSignInAnswer PhoneHall::take(const PhoneSignIn &signIn)
{
    PhoneSignInAnswer answer;
    using Outcome = PhoneSignInAnswer::Outcome;
    if (m_phase != Phase::SigningIn) {
        answer.outcome = Outcome::Closed;
        return answer;
    }
    const QString name = HallRules::cleanName(signIn.name);
    if (name.isEmpty() || signIn.phone.trimmed().isEmpty()) {
        answer.outcome = Outcome::Incomplete;
        return answer;
    }
    const QString phone = HallRules::mobileNumber(signIn.phone);
    if (phone.isEmpty()) {
        answer.outcome = Outcome::BadPhone;
        return answer;
    }
    // Compared after blanks and hyphens are gone, so the same number typed in two ways is still a
    // duplicate.
    if (m_places.contains(phone)) {
        answer.outcome = Outcome::DuplicatePhone;
        return answer;
    }
    // On the disk (in the program's own list form) before the phone hears it is in.
    const QByteArray line = Gbk::encode(phone + QStringLiteral("\r\n"));
    if (!m_list.isOpen() || m_list.write(line) != line.size() || !m_list.flush()) {
        answer.outcome = Outcome::NotStored;
        return answer;
    }
    m_entries.append(phone);
    m_names.append(name);
    // The entry is already appended, so the size is its place counted from 1: the first guest gets
    // 1. The guest is told the same number below.
    m_places.insert(phone, int(m_entries.size()));
    answer.outcome = Outcome::SignedIn;
    answer.number = int(m_entries.size());
    answer.name = name;
    answer.receipt = QString::fromLatin1(HallRules::receipt(m_key, phone));
    // Many guests a second: their count reaches the phones a few times a second, not once per guest.
    if (!m_publishSoon) {
        m_publishSoon = true;
        // The first sign-in starts the timer and those that follow before it fires are carried
        // along: 50 guests within one period cause one publish(), not 50. The flag is cleared
        // before publishing, so the next guest starts a new timer. With this as context, the call
        // is dropped if the hall is deleted first.
        QTimer::singleShot(TimeScale::scaledPeriod(200), this, [this] {
            m_publishSoon = false;
            publish();
        });
    }
    emit countChanged(count());
    return answer;
}

void PhoneHall::closeSignIn()
{
    if (m_phase != Phase::SigningIn)
        return;
    // The phase turns first, so take() refuses from here on and the entries hashed below are
    // final. The check above makes later calls do nothing, which lets startDraw() and endDraw()
    // call this without asking, and keeps the closing time and hash of the first call.
    m_phase = Phase::Closed;
    if (m_board)
        m_board->setSignInOpen(false);
    m_list.close();
    m_listClosed = Clock::now();
    // publishedList() asks for places from 1 while m_entries counts from 0, so place 1 reads entry
    // 0.
    m_published =
        HallRules::publishedList(m_key, m_entries.size(), [this](qsizetype i) { return m_entries.at(i - 1); });
    m_listSha256 = HallRules::publishedSha256(m_published);
    if (m_board)
        m_board->setList(m_published);
    publish();
}

void PhoneHall::startDraw(const QList<Step> &steps)
{
    closeSignIn();
    m_steps = steps;
    m_phase = Phase::Drawing;
    publish();
}

void PhoneHall::addWinner(const QString &prizeClass, const QString &entry)
{
    // The entry must be written as mobileNumber() returned it. Place 3 reads the name at index 2;
    // an unknown entry gives place 0 and an empty name. Only masked forms are kept in the winner,
    // as publish() sends them to all phones.
    const int place = m_places.value(entry);
    m_winners.append({prizeClass, place, false, NumberRules::maskNumber(entry),
                      HallRules::maskName(place > 0 ? m_names.at(place - 1) : QString())});
    publish();
}

void PhoneHall::setForfeited(int k, bool forfeited)
{
    // k counts winners from 1 in the order they were added. A forfeited winner stays in the list
    // with a mark, so the numbers of later winners do not shift.
    if (k < 1 || k > m_winners.size())
        return;
    m_winners[k - 1].forfeited = forfeited;
    publish();
}

void PhoneHall::setExcluded(const QStringList &entries)
{
    // Replaces the former exclusions rather than adding to them. Entries not in the list have
    // place 0 and are skipped, and sorting makes the result independent of the caller's order:
    // places 7, 0 and 2 are published as 2, 7.
    m_excluded.clear();
    for (const QString &e : entries)
        if (const int place = m_places.value(e))
            m_excluded.append(place);
    std::sort(m_excluded.begin(), m_excluded.end());
    publish();
}

void PhoneHall::endDraw(bool complete)
{
    if (m_phase == Phase::Off)
        return;
    // A number draw ended while sign-in is still open gets its list fixed and published here. The
    // phase must be Ended before publish(), which gives out the seed only then, whether the draw
    // was completed or stopped. The server stays up until stop(), so phones can still fetch the
    // result.
    closeSignIn();
    m_phase = Phase::Ended;
    m_complete = complete;
    publish();
}

QString PhoneHall::seedSha256() const
{
    return m_seed.isEmpty() ? QString() : DrawChance::sha256Hex(m_seed);
}

DrawRecord::PhoneSignIn PhoneHall::recordFacts() const
{
    return {m_seedCommitted, m_listClosed, m_key, m_listSha256};
}

QString PhoneHall::signInUrl() const
{
    return m_server ? m_server->url() : QString();
}

QString PhoneHall::resultsUrl() const
{
    return m_server ? m_server->resultsUrl() : QString();
}

void PhoneHall::publish()
{
    // There is no board before an opening or after stop(), and a delayed call from take()'s timer
    // may still arrive then.
    if (!m_board)
        return;
    const int language = m_options.language == 2 ? 2 : 1;
    QJsonObject state;
    state.insert(QStringLiteral("event"), m_options.event.trimmed());
    state.insert(QStringLiteral("seedSha256"), m_photo ? m_photoSeedSha256 : seedSha256());
    state.insert(QStringLiteral("kind"), m_photo ? QStringLiteral("photo") : QStringLiteral("number"));
    state.insert(QStringLiteral("count"), m_photo ? m_photoCount : count());
    // Stays 0 until the list is fixed, while count above follows the sign-ins as they come.
    state.insert(QStringLiteral("listSize"), m_listSha256.isEmpty() ? 0 : count());
    state.insert(QStringLiteral("listSha256"), m_listSha256);
    QString phase;
    switch (m_phase) {
    case Phase::Off:
    case Phase::SigningIn: phase = QStringLiteral("signin"); break;
    case Phase::Closed: phase = QStringLiteral("closed"); break;
    case Phase::Drawing: phase = QStringLiteral("drawing"); break;
    case Phase::Ended: phase = m_complete ? QStringLiteral("complete") : QStringLiteral("stopped"); break;
    }
    state.insert(QStringLiteral("phase"), phase);
    QJsonArray prizes;
    for (const Step &s : m_steps)
        prizes.append(QJsonObject{{QStringLiteral("class"), s.prizeClass},
                                  {QStringLiteral("name"), s.name},
                                  {QStringLiteral("winners"), double(s.winners)}});
    state.insert(QStringLiteral("prizes"), prizes);
    QJsonArray winners;
    for (int k = 0; k < m_winners.size(); ++k) {
        const Winner &w = m_winners.at(k);
        // k + 1 is the number setForfeited() takes for this winner.
        QJsonObject winner{{QStringLiteral("k"), k + 1},
                           {QStringLiteral("class"), w.prizeClass},
                           {QStringLiteral("place"), w.place},
                           {QStringLiteral("number"), w.number},
                           {QStringLiteral("name"), w.name}};
        if (w.forfeited)
            winner.insert(QStringLiteral("forfeited"), true);
        winners.append(winner);
    }
    state.insert(QStringLiteral("winners"), winners);
    QJsonArray excluded;
    for (const int place : std::as_const(m_excluded))
        excluded.append(place);
    state.insert(QStringLiteral("excluded"), excluded);
    // Empty until a number draw has ended: the list is public from the close, so whoever had the
    // seed as well could work out the winners before they are shown. A photo draw sends none even
    // at its end.
    state.insert(QStringLiteral("seed"),
                 m_phase == Phase::Ended && !m_photo ? QString::fromLatin1(m_seed.toHex()) : QString());
    // Phones poll this often; tests run their clock faster.
    state.insert(QStringLiteral("poll"), std::max(250, TimeScale::scaledPeriod(3000)));
    QJsonObject texts;
    for (const auto &t : kScriptTexts)
        texts.insert(QString::fromLatin1(t.first), pick(t.second, language));
    state.insert(QStringLiteral("texts"), texts);
    m_board->setState(QJsonDocument(state).toJson(QJsonDocument::Compact));
}
