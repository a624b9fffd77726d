#include "draws/photo/PhoneSignInNetwork.h"

#include "draws/phones/ResultsBoard.h"
#include "draws/photo/PhoneSelfie.h"
#include "formats/HttpRequestReader.h"
#include "formats/MultipartForm.h"
#include "platform/BackgroundThread.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QThreadPool>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

// Refusals are logged at info level: QT_LOGGING_RULES="prizedraw.phonesignin.info=true" shows them.
Q_LOGGING_CATEGORY(lcPhoneSignIn, "prizedraw.phonesignin", QtWarningMsg)

// How a selfie decoded on the pool finds its way back: the network object clears `target` (under the lock)
// before it dies, so a late result is dropped instead of reaching a deleted object.
struct PhoneSignInRelay
{
    QMutex mutex;
    QObject *target = nullptr;
};

struct PhoneSignInNetwork::Connection
{
    quint64 id = 0;
    QTcpSocket *socket = nullptr;
    QString address;
    HttpRequestReader reader;
    Phase phase = Phase::Reading;
    qint64 openedAt = 0;
    qint64 closingAt = 0;
    qint64 received = 0; // bytes of the request read so far
    qint64 held = 0;     // bytes of the upload budget this connection holds: its body as received
    bool uploading = false;
    qint64 drained = 0;
    bool halfClosed = false;
    QString name; // the form's entries, kept for the answer page
    QString phone;
};

namespace {

// An answered peer gets this long to go.
constexpr qint64 kClosingMs = 10'000;
// What a refused upload may still send before the connection is cut.
constexpr qint64 kMaxDrainBytes = 16LL * 1024 * 1024;

QThreadPool &selfiePool()
{
    // A pool of its own: Qt's global pool paints, and the number draw prepares its lists on another one.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

QString addressText(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

// A form field as UTF-8 text; false when its bytes are not valid UTF-8.
bool utf8Field(const MultipartForm::Part *part, QString *out)
{
    out->clear();
    if (!part)
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = decoder(part->data);
    return !decoder.hasError();
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Every byte is compared, so the time taken tells nothing about how much of a guess was right.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

PhoneSignInNetwork::PhoneSignInNetwork(const PhoneSignInServer::Options &options, const QString &token,
                                       PhoneSignInServer *server, quint64 generation)
    : m_options(options), m_token(token), m_action(QStringLiteral("/s/") + token), m_server(server),
      m_generation(generation), m_page(options.language, options.meeting), m_rate(options.signInsPerSecond, 1000),
      m_relay(std::make_shared<PhoneSignInRelay>())
{
    m_relay->target = this;
    m_clock.start();
    m_page.setSelfie(options.selfie);
    if (options.results) {
        m_resultsPath = "/r/" + token.toLatin1();
        m_page.setResultsPath(QString::fromLatin1(m_resultsPath));
    }
}

void PhoneSignInNetwork::forgetServer()
{
    QMutexLocker lock(&m_serverLock);
    m_server = nullptr;
}

PhoneSignInNetwork::~PhoneSignInNetwork()
{
    {
        QMutexLocker lock(&m_relay->mutex);
        m_relay->target = nullptr;
    }
    delete m_acceptor;
    if (m_listener >= 0)
        ::close(m_listener);
}

void PhoneSignInNetwork::serve(int listeningDescriptor)
{
    // Phones are served in the time the screen leaves over.
    BackgroundThread::yieldToTheScreen();
    m_listener = listeningDescriptor;
    // The connections are taken here rather than by a Qt server, which takes every one waiting before it returns
    // to the event loop (a stream of phones coming straight back would keep it there, and the answers for the
    // others waiting), and makes a socket object of each before it can be refused.
    m_acceptor = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_acceptor, &QSocketNotifier::activated, this, &PhoneSignInNetwork::acceptConnections);
    m_sweep = new QTimer(this);
    // Often enough that no deadline is overrun by much.
    m_sweep->setInterval(int(std::clamp<qint64>(m_options.headMs / 10, 10, 1000)));
    connect(m_sweep, &QTimer::timeout, this, &PhoneSignInNetwork::sweep);
    m_sweep->start();
}

PhoneSignInNetwork::Connection *PhoneSignInNetwork::find(quint64 id)
{
    const auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : it->second.get();
}

void PhoneSignInNetwork::acceptConnections()
{
    // A few at a turn: the event loop goes round between, for the connections already taken.
    for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd =
            ::accept4(m_listener, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // A listener the server has stopped (its port is free for the next) is done: it would only report
            // its end again and again until this object goes.
            if (errno == EINVAL || errno == EBADF)
                m_acceptor->setEnabled(false);
            return;
        }
        QHostAddress peerAddress;
        peerAddress.setAddress(reinterpret_cast<const sockaddr *>(&peer));
        const QString address = addressText(peerAddress);
        // One turned away costs a close, no socket object.
        if (peerAddress.isNull() || !makeRoomFor(address)) {
            qCInfo(lcPhoneSignIn) << "too many connections; closed one from" << address;
            ::close(fd);
            continue;
        }
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            delete socket;
            ::close(fd);
            continue;
        }
        // Qt reads no further ahead than this while a request waits for its answer.
        socket->setReadBufferSize(64 * 1024);
        auto c = std::make_unique<Connection>();
        c->id = m_nextId++;
        c->socket = socket;
        c->address = address;
        c->openedAt = now();
        const quint64 id = c->id;
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadable(id); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { onWritten(id); });
        // Dropped on the next turn: abort() reports the disconnection at once, possibly deep inside a handler
        // that still holds the connection.
        connect(
            socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); }, Qt::QueuedConnection);
        m_connections.emplace(id, std::move(c));
        onReadable(id);
    }
}

bool PhoneSignInNetwork::makeRoomFor(const QString &address)
{
    QHash<QString, int> held;
    for (const auto &entry : m_connections) {
        // A connection already cut waits for its disconnection to be handled; its place is free.
        if (entry.second->socket->state() == QAbstractSocket::ConnectedState)
            ++held[entry.second->address];
    }
    int total = 0;
    QString busiest;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        total += it.value();
        if (busiest.isEmpty() || it.value() > held.value(busiest))
            busiest = it.key();
    }
    const int own = held.value(address);
    if (own >= kMaxConnectionsPerAddress)
        return false;
    if (total < kMaxConnections)
        return true;
    // All places are taken: the busiest address gives one up when the newcomer holds fewer (and the swap does
    // not just hand the place back and forth between two addresses of the same share).
    if (own + 1 >= held.value(busiest))
        return false;
    // Of its connections, the one that loses least: an answered one still going, else the request that has
    // read least, a desk's answer being awaited never.
    Connection *victim = nullptr;
    const auto rank = [](const Connection &c) {
        if (c.phase == Phase::Closing)
            return 0;
        if (c.phase == Phase::Working)
            return 3;
        return c.reader.state() == HttpRequestReader::State::Head ? 1 : 2;
    };
    for (const auto &entry : m_connections) {
        Connection &c = *entry.second;
        if (c.address != busiest || c.socket->state() != QAbstractSocket::ConnectedState || rank(c) == 3)
            continue;
        if (!victim || rank(c) < rank(*victim) || (rank(c) == rank(*victim) && c.received < victim->received))
            victim = &c;
    }
    if (!victim)
        return false;
    qCInfo(lcPhoneSignIn) << "all connections taken; closed one from" << busiest << "for one from" << address;
    // abort() reports the disconnection, which drops the connection on the next turn.
    victim->socket->abort();
    return true;
}

void PhoneSignInNetwork::onReadable(quint64 id)
{
    Connection *c = find(id);
    if (!c)
        return;
    if (c->phase == Phase::Closing) {
        // A refused upload still arriving: read and thrown away, so the answer is not lost to a reset.
        c->drained += c->socket->skip(c->socket->bytesAvailable());
        if (c->drained > kMaxDrainBytes)
            c->socket->abort();
        return;
    }
    while (c->phase == Phase::Reading && c->socket->bytesAvailable() > 0) {
        const QByteArray bytes = c->socket->read(64 * 1024);
        c->received += bytes.size();
        c->reader.feed(bytes);
        if (c->uploading && c->reader.state() != HttpRequestReader::State::Failed) {
            // The budget counts what has come: a declared length holds nothing.
            const qint64 held = c->reader.bodyReceived();
            m_held += held - c->held;
            c->held = held;
            if (m_held > kUploadBudget && c->reader.state() != HttpRequestReader::State::Done) {
                qCInfo(lcPhoneSignIn) << "upload budget spent; turned away" << c->address;
                respondForm(*c, 503, PhoneSignInPage::Message::Busy, "Retry-After: 2\r\n");
                return;
            }
        }
        step(*c);
    }
}

void PhoneSignInNetwork::step(Connection &c)
{
    switch (c.reader.state()) {
    case HttpRequestReader::State::Failed: {
        const int status = c.reader.failureStatus();
        if (c.reader.method() == "POST" && isOurPath(c.reader.path()))
            respondForm(c, status,
                        status == 413 ? PhoneSignInPage::Message::TooLarge : PhoneSignInPage::Message::BadForm);
        else
            respond(
                c, status,
                m_page.notice(status == 413 ? PhoneSignInPage::Message::TooLarge : PhoneSignInPage::Message::BadForm));
        return;
    }
    case HttpRequestReader::State::HeadRead: route(c); return;
    case HttpRequestReader::State::Done: takeForm(c); return;
    case HttpRequestReader::State::Head:
    case HttpRequestReader::State::Body: return;
    }
}

bool PhoneSignInNetwork::isOurPath(const QByteArray &path) const
{
    return sameBytes(path, m_action.toLatin1());
}

void PhoneSignInNetwork::route(Connection &c)
{
    const HttpRequestReader &r = c.reader;
    if (!m_resultsPath.isEmpty() && r.path().size() >= m_resultsPath.size() &&
        sameBytes(r.path().left(m_resultsPath.size()), m_resultsPath)) {
        serveResults(c, r.path().mid(m_resultsPath.size()));
        return;
    }
    if (!isOurPath(r.path())) {
        respond(c, 404, m_page.notice(PhoneSignInPage::Message::NotFound));
        return;
    }
    const bool closed = m_options.results && !m_options.results->signInOpen();
    if (r.method() == "GET") {
        if (closed)
            respond(c, 200, m_page.notice(PhoneSignInPage::Message::Closed));
        else
            respond(c, 200, m_page.form(m_action));
        return;
    }
    if (r.method() != "POST") {
        respond(c, 405, m_page.notice(PhoneSignInPage::Message::BadForm), "Allow: GET, POST\r\n");
        return;
    }
    if (closed) {
        respond(c, 503, m_page.notice(PhoneSignInPage::Message::Closed));
        return;
    }
    // Counted before anything else is looked at, so refused posts use up the allowance too.
    if (!m_rate.allow(c.address, now())) {
        qCInfo(lcPhoneSignIn) << "too many sign-ins from" << c.address;
        respondForm(c, 429, PhoneSignInPage::Message::TooFast, "Retry-After: 1\r\n");
        return;
    }
    if (MultipartForm::boundaryOf(r.header("content-type")).isEmpty()) {
        respondForm(c, 400, PhoneSignInPage::Message::BadForm);
        return;
    }
    int uploads = 0;
    for (const auto &entry : m_connections) {
        const Connection &other = *entry.second;
        uploads += other.address == c.address && (other.uploading || other.phase == Phase::Working) ? 1 : 0;
    }
    if (uploads >= kUploadsPerAddress) {
        qCInfo(lcPhoneSignIn) << "too many uploads at once from" << c.address;
        respondForm(c, 503, PhoneSignInPage::Message::Busy, "Retry-After: 2\r\n");
        return;
    }
    c.reader.readBody(PhoneSignInServer::kMaxUploadBytes);
    if (c.reader.state() == HttpRequestReader::State::Failed) {
        step(c);
        return;
    }
    c.uploading = true;
    c.held = c.reader.bodyReceived();
    m_held += c.held;
    if (c.reader.state() == HttpRequestReader::State::Done)
        takeForm(c);
}

void PhoneSignInNetwork::takeForm(Connection &c)
{
    const QByteArray boundary = MultipartForm::boundaryOf(c.reader.header("content-type"));
    QList<MultipartForm::Part> parts;
    if (!MultipartForm::parse(c.reader.body(), boundary, &parts, 8)) {
        respondForm(c, 400, PhoneSignInPage::Message::BadForm);
        return;
    }
    // The body is no longer needed whole: only the selfie's bytes go on.
    release(c);
    QString name, phone;
    if (!utf8Field(MultipartForm::find(parts, "name"), &name) ||
        !utf8Field(MultipartForm::find(parts, "phone"), &phone)) {
        respondForm(c, 400, PhoneSignInPage::Message::BadForm);
        return;
    }
    c.name = name.left(kMaxEntryChars);
    c.phone = phone.left(kMaxEntryChars);
    if (name.size() > kMaxEntryChars) {
        respondForm(c, 400, PhoneSignInPage::Message::NameTooLong);
        return;
    }
    if (phone.size() > kMaxEntryChars) {
        respondForm(c, 400, PhoneSignInPage::Message::PhoneTooLong);
        return;
    }
    // The desk's first rule, here already so that no picture is decoded for nothing.
    if (name.trimmed().isEmpty() || phone.trimmed().isEmpty()) {
        respondForm(c, 400, PhoneSignInPage::Message::Incomplete);
        return;
    }
    if (!m_options.selfie) {
        // Nothing to decode: the desk has the sign-in on its next turn.
        c.phase = Phase::Working;
        PhoneSignIn signIn{c.name, c.phone, QByteArray(), QImage(), c.address, QSize()};
        const quint64 generation = m_generation;
        const quint64 id = c.id;
        QMutexLocker lock(&m_serverLock);
        if (PhoneSignInServer *server = m_server)
            QMetaObject::invokeMethod(
                server, [server, generation, id, signIn] { server->deliver(generation, id, signIn); },
                Qt::QueuedConnection);
        return;
    }
    const MultipartForm::Part *selfie = MultipartForm::find(parts, "selfie");
    if (!selfie || selfie->data.isEmpty()) {
        respondForm(c, 400, PhoneSignInPage::Message::NoSelfie);
        return;
    }
    c.phase = Phase::Working;
    const QByteArray upload = selfie->data;
    parts.clear();
    const quint64 id = c.id;
    const QSize size = m_options.photoSize;
    std::shared_ptr<PhoneSignInRelay> relay = m_relay;
    selfiePool().start([relay, id, upload, size] {
        BackgroundThread::yieldToTheScreen();
        const PhoneSelfie::Photo photo = PhoneSelfie::convert(upload, size);
        QMutexLocker lock(&relay->mutex);
        if (auto *network = static_cast<PhoneSignInNetwork *>(relay->target)) {
            QMetaObject::invokeMethod(
                network,
                [network, id, bmp = photo.bmp, picture = photo.picture, problem = int(photo.problem),
                 sent = photo.stored] { network->onSelfie(id, bmp, picture, problem, sent); },
                Qt::QueuedConnection);
        }
    });
}

void PhoneSignInNetwork::onSelfie(quint64 id, const QByteArray &bmp, const QImage &picture, int problem,
                                  const QSize &sent)
{
    Connection *c = find(id);
    if (!c)
        return;
    switch (PhoneSelfie::Problem(problem)) {
    case PhoneSelfie::Problem::NotAPicture: respondForm(*c, 400, PhoneSignInPage::Message::NotAPicture); return;
    case PhoneSelfie::Problem::TooManyPixels: respondForm(*c, 400, PhoneSignInPage::Message::TooManyPixels); return;
    case PhoneSelfie::Problem::None: break;
    }
    PhoneSignIn signIn{c->name, c->phone, bmp, picture, c->address, sent};
    const quint64 generation = m_generation;
    QMutexLocker lock(&m_serverLock);
    if (PhoneSignInServer *server = m_server)
        QMetaObject::invokeMethod(
            server, [server, generation, id, signIn] { server->deliver(generation, id, signIn); },
            Qt::QueuedConnection);
}

void PhoneSignInNetwork::answer(quint64 id, const PhoneSignInAnswer &answer)
{
    Connection *c = find(id);
    // The phone went away meanwhile; what the desk stored stays stored.
    if (!c || c->phase != Phase::Working)
        return;
    using Outcome = PhoneSignInAnswer::Outcome;
    switch (answer.outcome) {
    case Outcome::SignedIn:
        respond(*c, 200, m_page.signedIn(m_action, answer.number, answer.name, answer.receipt));
        return;
    case Outcome::BadPhone: respondForm(*c, 400, PhoneSignInPage::Message::BadPhone); return;
    case Outcome::DuplicatePhone: respondForm(*c, 409, PhoneSignInPage::Message::DuplicatePhone); return;
    case Outcome::Incomplete: respondForm(*c, 400, PhoneSignInPage::Message::Incomplete); return;
    case Outcome::Duplicate: respondForm(*c, 409, PhoneSignInPage::Message::Duplicate); return;
    case Outcome::TooManyGuests: respondForm(*c, 429, PhoneSignInPage::Message::TooManyGuests); return;
    case Outcome::NotStored: respondForm(*c, 500, PhoneSignInPage::Message::NotStored); return;
    case Outcome::Closed: respond(*c, 503, m_page.notice(PhoneSignInPage::Message::Closed)); return;
    }
}

void PhoneSignInNetwork::respondForm(Connection &c, int status, PhoneSignInPage::Message message,
                                     const QByteArray &extraHeaders)
{
    respond(c, status, m_page.form(m_action, message, c.name, c.phone), extraHeaders);
}

void PhoneSignInNetwork::serveResults(Connection &c, const QByteArray &rest)
{
    const HttpRequestReader &r = c.reader;
    if (r.method() != "GET" && r.method() != "HEAD") {
        respond(c, 405, m_page.notice(PhoneSignInPage::Message::BadForm), "Allow: GET\r\n");
        return;
    }
    const ResultsBoard::Answer a = m_options.results->answer(rest, r.header("if-none-match"));
    if (a.status == 404) {
        respond(c, 404, m_page.notice(PhoneSignInPage::Message::NotFound));
        return;
    }
    QByteArray headers = "Content-Type: " + a.contentType + "\r\n";
    headers += "Cache-Control: " + a.cacheControl + "\r\n";
    headers += "ETag: " + a.etag + "\r\n";
    headers += "Content-Security-Policy: " + m_options.results->contentSecurityPolicy() + "\r\n";
    send(c, a.status, headers, r.method() == "HEAD" ? QByteArray() : a.body);
}

void PhoneSignInNetwork::send(Connection &c, int status, const QByteArray &headers, const QByteArray &body)
{
    if (c.phase == Phase::Closing)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    head += headers;
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "X-Content-Type-Options: nosniff\r\n";
    head += "X-Frame-Options: DENY\r\n";
    head += "Referrer-Policy: no-referrer\r\n";
    head += "Connection: close\r\n\r\n";
    c.phase = Phase::Closing;
    c.closingAt = now();
    c.reader = HttpRequestReader();
    c.socket->write(head + body);
    c.drained += c.socket->skip(c.socket->bytesAvailable());
}

void PhoneSignInNetwork::respond(Connection &c, int status, const QByteArray &page, const QByteArray &extraHeaders)
{
    if (c.phase == Phase::Closing)
        return;
    if (status != 200)
        qCInfo(lcPhoneSignIn) << "answered" << status << "to" << c.address;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    head += "Content-Type: text/html; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(page.size()) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    head += "Content-Security-Policy: " + m_page.contentSecurityPolicy() + "\r\n";
    head += "X-Content-Type-Options: nosniff\r\n";
    head += "X-Frame-Options: DENY\r\n";
    // The address holds the token: it must not travel on to anywhere else.
    head += "Referrer-Policy: no-referrer\r\n";
    head += "Connection: close\r\n";
    head += extraHeaders;
    head += "\r\n";
    c.phase = Phase::Closing;
    c.closingAt = now();
    release(c);
    c.socket->write(head + page);
    // Whatever the peer still sends is read and dropped from here on.
    c.drained += c.socket->skip(c.socket->bytesAvailable());
}

void PhoneSignInNetwork::onWritten(quint64 id)
{
    Connection *c = find(id);
    if (!c || c->phase != Phase::Closing || c->halfClosed || c->socket->bytesToWrite() > 0)
        return;
    // The answer is out: our side is done, and the peer closes once it has read it. Closing at once with
    // unread bytes on our side would reset the connection and could lose the answer.
    c->halfClosed = true;
    ::shutdown(int(c->socket->socketDescriptor()), SHUT_WR);
}

void PhoneSignInNetwork::release(Connection &c)
{
    c.reader = HttpRequestReader();
    m_held -= c.held;
    c.held = 0;
    c.uploading = false;
}

void PhoneSignInNetwork::sweep()
{
    const qint64 t = now();
    QList<quint64> late;
    for (const auto &entry : m_connections) {
        const Connection &c = *entry.second;
        const qint64 age = t - c.openedAt;
        if (c.phase == Phase::Closing
                ? t - c.closingAt > kClosingMs
                : c.phase == Phase::Reading &&
                      ((c.reader.state() == HttpRequestReader::State::Head && age > m_options.headMs) ||
                       age > m_options.requestMs ||
                       (age > m_options.graceMs && c.received * 1000 < m_options.minBytesPerSecond * age)))
            late.append(c.id);
    }
    for (const quint64 id : late) {
        Connection *c = find(id);
        if (!c)
            continue;
        if (c->phase == Phase::Closing) {
            // abort() emits disconnected, which drops the connection from the table.
            c->socket->abort();
            continue;
        }
        qCInfo(lcPhoneSignIn) << "request too slow from" << c->address;
        if (c->uploading && isOurPath(c->reader.path()))
            respondForm(*c, 408, PhoneSignInPage::Message::TooSlow);
        else
            respond(*c, 408, m_page.notice(PhoneSignInPage::Message::TooSlow));
    }
}

void PhoneSignInNetwork::drop(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    m_held -= it->second->held;
    it->second->socket->deleteLater();
    m_connections.erase(it);
}

// The program opens the network module when a sign-in server first starts (PhoneSignInServer), so that Qt Network
// and the libraries under it are loaded only by the screens that serve phones, not at every start.
extern "C" Q_DECL_EXPORT PhoneSignInListener *
prizedraw_phone_sign_in_listener(const PhoneSignInServer::Options &options, const QString &token,
                                 PhoneSignInServer *server, quint64 generation)
{
    return new PhoneSignInNetwork(options, token, server, generation);
}
