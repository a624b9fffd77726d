#pragma once
// Debian's Chromium, headless, started by a test and driven over its DevTools protocol (a WebSocket on
// loopback): open a page, type into it, hand a file to a file input, click as a finger would, read the
// page, take a screenshot. Each browser has a fresh profile of its own and is ended with the test. A browser
// lives at most kLifetimeMs from its start: every wait ends by then, so a test that drives it stays bounded.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWebSocket;

class HeadlessBrowser
{
public:
    static constexpr int kLifetimeMs = 25000;

    HeadlessBrowser();
    ~HeadlessBrowser();

    // Starts Chromium and opens a blank page to drive; false with the reason when it cannot.
    bool start(QString *why, int timeoutMs = 20000);

    // A DevTools command on the page; its result, or an object with "error" when it failed or timed out.
    QJsonObject call(const QString &method, const QJsonObject &params = {}, int timeoutMs = 10000);
    // Waits for a page event that arrived after the last call of clearEvents().
    bool waitForEvent(const QString &method, int timeoutMs = 10000);
    void clearEvents() { m_events.clear(); }

    // Opens the address and waits until the page has loaded.
    bool open(const QString &url, int timeoutMs = 10000);
    // The value of a JavaScript expression in the page.
    QJsonValue evaluate(const QString &expression);
    // Types the text into the element, as a keyboard would after a tap on it.
    bool type(const QString &selector, const QString &text);
    // Hands these files to a file input, as the phone's camera or file picker does.
    bool chooseFiles(const QString &selector, const QStringList &paths);
    // A tap on the middle of the element (scrolled into view first).
    bool click(const QString &selector);
    // A phone's screen: width × height CSS pixels at `scale` device pixels each.
    bool emulatePhone(int width, int height, double scale);
    // The page as a PNG.
    QByteArray screenshot();

    QString lastError() const { return m_error; }
    // The end of what Chromium wrote to its error output.
    QString log() const;

private:
    void onMessage(const QString &message);
    // The time a wait of timeoutMs may take within the browser's lifetime.
    int budget(int timeoutMs) const;
    QJsonObject send(const QString &method, const QJsonObject &params, const QString &session, int timeoutMs);

    QTemporaryDir m_profile;
    QProcess m_process;
    std::unique_ptr<QWebSocket> m_socket;
    QString m_session;
    int m_nextId = 1;
    QHash<int, QJsonObject> m_replies;
    QList<QJsonObject> m_events;
    QString m_error;
    QDeadlineTimer m_deadline{kLifetimeMs};
};
