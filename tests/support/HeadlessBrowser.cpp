/*
 * Runs a headless Chromium and drives one page of it with JSON commands over a WebSocket. start()
 * launches the process, reads the port from a file in the profile, connects, and attaches to a new
 * page, whose session id then goes with each page command. The page actions all pass through
 * call() to send(), which turns the event loop until onMessage() has stored the reply with the
 * same id. Code that reads as one step after another therefore lets other timers and sockets run
 * in between. Replies and page events are kept in separate containers, and the waits share one
 * deadline set by start().
 */
#include "HeadlessBrowser.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

namespace {

// A text as a JavaScript string literal.
QString jsString(const QString &text)
{
    // JSON escaping serves for JavaScript too. A bare string is wrapped in an array to be written,
    // then the brackets are cut off: the text a"b becomes ["a\"b"] and ends as "a\"b", quotes
    // included.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

// Defined here because the header only forward-declares QWebSocket, and the unique_ptr member
// needs the full type.
HeadlessBrowser::HeadlessBrowser() = default;

HeadlessBrowser::~HeadlessBrowser()
{
    // Closing gets a few seconds of its own, past the lifetime if need be.
    m_deadline.setRemainingTime(3000);
    // The empty session addresses the browser as a whole, not the page.
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        send(QStringLiteral("Browser.close"), {}, QString(), 2000);
    // The process must be gone before the members are destroyed: m_profile goes after m_process
    // and removes a directory that Chromium writes to while it runs.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int HeadlessBrowser::budget(int timeoutMs) const
{
    // With 4000 ms left, a wait of 10000 becomes 4000 and one of 2000 stays 2000. The floor of 0
    // matters because QProcess takes a negative timeout as no limit at all.
    return int(std::max<qint64>(0, std::min<qint64>(timeoutMs, m_deadline.remainingTime())));
}

bool HeadlessBrowser::start(QString *why, int timeoutMs)
{
    // The lifetime counts from here, so time between construction and start() costs nothing.
    m_deadline.setRemainingTime(kLifetimeMs);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (program.isEmpty() || !m_profile.isValid()) {
        *why = QStringLiteral("no chromium on this machine (scripts/install-deps.sh installs it)");
        return false;
    }
    // As root Chromium needs --no-sandbox; the network flags keep it from calling home on a closed network.
    m_process.setProgram(program);
    // Port 0 lets Chromium pick a free port, so several browsers can run side by side.
    m_process.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                            QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"),
                            QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
                            QStringLiteral("--disable-background-networking"),
                            QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                            QStringLiteral("--disable-extensions"), QStringLiteral("--disable-dev-shm-usage"),
                            QStringLiteral("--no-proxy-server"), QStringLiteral("--mute-audio"),
                            QStringLiteral("--user-data-dir=") + m_profile.path(),
                            QStringLiteral("--remote-debugging-port=0"), QStringLiteral("about:blank")});
    // Its complaints about a missing desktop bus and the like go to a file, shown when a test fails.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // The log lies inside the profile and vanishes with this object, so log() has to be read
    // before then.
    m_process.setStandardErrorFile(QDir(m_profile.path()).filePath(QStringLiteral("chromium.log")));
    m_process.start();
    if (!m_process.waitForStarted(budget(timeoutMs))) {
        *why = QStringLiteral("chromium did not start: ") + m_process.errorString();
        return false;
    }
    // Chromium writes the port it took, and the browser's own path, into the profile.
    const QString portFile = QDir(m_profile.path()).filePath(QStringLiteral("DevToolsActivePort"));
    QStringList lines;
    // What it waited for is told by the lines read.
    (void)QTest::qWaitFor(
        [&] {
            // The file is opened anew on each try, as it does not exist until Chromium has opened
            // its port.
            QFile f(portFile);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Both lines are needed, so a file caught half written is read again. A process that
            // has ended also stops the wait, which saves sitting out the whole timeout.
            return lines.size() >= 2 || m_process.state() == QProcess::NotRunning;
        },
        budget(timeoutMs));
    if (lines.size() < 2) {
        *why = QStringLiteral("chromium opened no DevTools port");
        return false;
    }
    m_socket = std::make_unique<QWebSocket>();
    // Connected before the socket opens, so that no message can arrive unheard.
    QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived,
                     [this](const QString &message) { onMessage(message); });
    // The second line begins with a slash, so port and path are joined with nothing between them.
    m_socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(lines[0].trimmed(), lines[1].trimmed())));
    if (!QTest::qWaitFor([&] { return m_socket->state() == QAbstractSocket::ConnectedState; }, budget(timeoutMs))) {
        *why = QStringLiteral("no DevTools connection: ") + m_socket->errorString();
        return false;
    }
    // A failure here is not tested at once: without a targetId the attach below fails too, and the
    // empty session id tells of both.
    const QJsonObject target = send(QStringLiteral("Target.createTarget"),
                                    {{QStringLiteral("url"), QStringLiteral("about:blank")}}, QString(), timeoutMs);
    // With "flatten" the page's messages travel over this same socket, marked with its sessionId,
    // which onMessage() relies on.
    const QJsonObject attached = send(
        QStringLiteral("Target.attachToTarget"),
        {{QStringLiteral("targetId"), target.value(QStringLiteral("targetId"))}, {QStringLiteral("flatten"), true}},
        QString(), timeoutMs);
    m_session = attached.value(QStringLiteral("sessionId")).toString();
    if (m_session.isEmpty()) {
        *why = QStringLiteral("no page to drive: ") + m_error;
        return false;
    }
    // Chromium sends Page events only once this domain is enabled; open() would otherwise wait in
    // vain for the load event.
    call(QStringLiteral("Page.enable"));
    call(QStringLiteral("Runtime.enable"));
    return true;
}

void HeadlessBrowser::onMessage(const QString &message)
{
    const QJsonObject json = QJsonDocument::fromJson(message.toUtf8()).object();
    // Only replies carry an id. Events of sessions other than the page's are dropped.
    if (json.contains(QStringLiteral("id")))
        m_replies.insert(json.value(QStringLiteral("id")).toInt(), json);
    else if (json.value(QStringLiteral("sessionId")).toString() == m_session)
        m_events.append(json);
}

QJsonObject HeadlessBrowser::send(const QString &method, const QJsonObject &params, const QString &session,
                                  int timeoutMs)
{
    if (!m_socket)
        return {{QStringLiteral("error"), QStringLiteral("not started")}};
    // Ids are not used twice, so a reply that comes after its wait gave up cannot be taken for the
    // answer to a later command.
    const int id = m_nextId++;
    QJsonObject command{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!session.isEmpty())
        command.insert(QStringLiteral("sessionId"), session);
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    // onMessage() fills m_replies while this wait turns the event loop.
    if (!QTest::qWaitFor([&] { return m_replies.contains(id); }, budget(timeoutMs))) {
        m_error = method + QStringLiteral(": no answer");
        return {{QStringLiteral("error"), m_error}};
    }
    const QJsonObject reply = m_replies.take(id);
    if (reply.contains(QStringLiteral("error"))) {
        // The protocol nests its message in an error object. Callers get a plain string under
        // "error", the same form as for a timeout.
        m_error = method + QStringLiteral(": ") +
                  reply.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
        return {{QStringLiteral("error"), m_error}};
    }
    // Many commands answer with an empty result, so success is told by the absence of "error", not
    // by there being content.
    return reply.value(QStringLiteral("result")).toObject();
}

QString HeadlessBrowser::log() const
{
    QFile f(QDir(m_profile.path()).filePath(QStringLiteral("chromium.log")));
    // Only the last 4000 bytes are kept; a log that cannot be opened gives a null text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
}

QJsonObject HeadlessBrowser::call(const QString &method, const QJsonObject &params, int timeoutMs)
{
    return send(method, params, m_session, timeoutMs);
}

bool HeadlessBrowser::waitForEvent(const QString &method, int timeoutMs)
{
    // Events stay in the list after a match. One that came before this call counts, and a second
    // wait for the same name succeeds at once unless clearEvents() is called between them.
    return QTest::qWaitFor(
        [&] {
            for (const QJsonObject &e : std::as_const(m_events)) {
                if (e.value(QStringLiteral("method")).toString() == method)
                    return true;
            }
            return false;
        },
        budget(timeoutMs));
}

bool HeadlessBrowser::open(const QString &url, int timeoutMs)
{
    // Must come before the navigation, or the load event of the previous page would end the wait
    // below.
    clearEvents();
    const QJsonObject r = call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, timeoutMs);
    // "error" means the command failed, "errorText" that the command worked but the address could
    // not be loaded. Only one of them is present, so joining the two gives the one that is.
    if (r.contains(QStringLiteral("error")) || r.contains(QStringLiteral("errorText"))) {
        m_error = r.value(QStringLiteral("errorText")).toString() + r.value(QStringLiteral("error")).toString();
        return false;
    }
    // Navigation and loading each get timeoutMs, so the call can take up to twice that within the
    // lifetime.
    return waitForEvent(QStringLiteral("Page.loadEventFired"), timeoutMs);
}

QJsonValue HeadlessBrowser::evaluate(const QString &expression)
{
    const QJsonObject r = call(QStringLiteral("Runtime.evaluate"),
                               {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
    // Missing keys read as empty objects, so a failed command ends as an undefined value, which
    // toBool() turns into false and toArray() into an empty array.
    return r.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

bool HeadlessBrowser::type(const QString &selector, const QString &text)
{
    // Selecting the old content makes the new text replace it. Elements without select() are just
    // focused, and the answer is false if the focus did not take.
    const QString focus = QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return false;"
                                         "e.focus();e.select&&e.select();return document.activeElement===e;})()")
                              .arg(jsString(selector));
    if (!evaluate(focus).toBool())
        return false;
    // insertText names no element: the text goes to whatever has the focus, hence the check above.
    return !call(QStringLiteral("Input.insertText"), {{QStringLiteral("text"), text}})
                .contains(QStringLiteral("error"));
}

bool HeadlessBrowser::chooseFiles(const QString &selector, const QStringList &paths)
{
    // A page script may not put paths into a file input, so this goes through the DOM commands,
    // which address elements by node id from the document's root.
    const QJsonObject document = call(QStringLiteral("DOM.getDocument"));
    const int root = document.value(QStringLiteral("root")).toObject().value(QStringLiteral("nodeId")).toInt();
    const int node = call(QStringLiteral("DOM.querySelector"),
                          {{QStringLiteral("nodeId"), root}, {QStringLiteral("selector"), selector}})
                         .value(QStringLiteral("nodeId"))
                         .toInt();
    // 0 stands for no match, and a failed command reads as 0 as well.
    if (node == 0)
        return false;
    return !call(QStringLiteral("DOM.setFileInputFiles"),
                 {{QStringLiteral("nodeId"), node}, {QStringLiteral("files"), QJsonArray::fromStringList(paths)}})
                .contains(QStringLiteral("error"));
}

bool HeadlessBrowser::click(const QString &selector)
{
    // The rectangle is measured after scrolling, in viewport coordinates, which the mouse events
    // use too. Left 20, width 100, top 300 and height 40 give the point [70, 320].
    const QString where = QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return null;"
                                         "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                                         "return [r.left+r.width/2,r.top+r.height/2];})()")
                              .arg(jsString(selector));
    const QJsonArray at = evaluate(where).toArray();
    // No such element gives null, which reads as an array of size 0.
    if (at.size() != 2)
        return false;
    // The page sees a click only when a press is followed by a release at the same place.
    for (const char *type : {"mousePressed", "mouseReleased"}) {
        const QJsonObject r =
            call(QStringLiteral("Input.dispatchMouseEvent"), {{QStringLiteral("type"), QString::fromLatin1(type)},
                                                              {QStringLiteral("x"), at[0].toDouble()},
                                                              {QStringLiteral("y"), at[1].toDouble()},
                                                              {QStringLiteral("button"), QStringLiteral("left")},
                                                              {QStringLiteral("clickCount"), 1}});
        if (r.contains(QStringLiteral("error")))
            return false;
    }
    return true;
}

bool HeadlessBrowser::emulatePhone(int width, int height, double scale)
{
    // For example, 400 × 800 at scale 3 renders 1200 × 2400 device pixels.
    return !call(QStringLiteral("Emulation.setDeviceMetricsOverride"), {{QStringLiteral("width"), width},
                                                                        {QStringLiteral("height"), height},
                                                                        {QStringLiteral("deviceScaleFactor"), scale},
                                                                        {QStringLiteral("mobile"), true}})
                .contains(QStringLiteral("error"));
}

QByteArray HeadlessBrowser::screenshot()
{
    const QJsonObject r =
        call(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}});
    // The picture comes as base64 text; a failed command gives an empty array.
    return QByteArray::fromBase64(r.value(QStringLiteral("data")).toString().toLatin1());
}
