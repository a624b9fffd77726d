#pragma once
#include "draws/photo/PhoneSignIn.h"
#include "draws/photo/PhoneSignInListener.h"
#include "draws/photo/PhoneSignInPage.h"
#include "draws/photo/PhoneSignInServer.h"
#include "platform/RateLimiter.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <memory>
#include <unordered_map>

class QSocketNotifier;
class QTimer;
struct PhoneSignInRelay;

// The phone sign-in server's side on its own thread: connections, requests, refusals and pages. Made on
// the GUI thread, then moved to the server's thread, where it lives and is destroyed. Never blocks: a
// request is read as its bytes come, a selfie is decoded on a worker pool, and the desk's answer arrives as
// a queued call.
class PhoneSignInNetwork : public QObject, public PhoneSignInListener
{
    Q_OBJECT
public:
    // Connections held at once, in all and from one address. When all are taken, a connection from an address
    // that holds fewer than the busiest one takes the place of one of the busiest address's, so a flood from a
    // few addresses never keeps a new one out.
    static constexpr int kMaxConnections = 64;
    static constexpr int kMaxConnectionsPerAddress = 8;
    // How many new connections are taken at one turn of the loop (the system keeps up to
    // PhoneSignInServer::kListenBacklog waiting).
    static constexpr int kAcceptsPerTurn = 32;
    // Upload bytes held in memory at once, counted as they arrive (never from a declared length); the upload
    // that would go beyond is asked to come again.
    static constexpr qint64 kUploadBudget = 64LL * 1024 * 1024;
    // Uploads one address may have on their way at once (the times a request may take are in the options).
    static constexpr int kUploadsPerAddress = 2;
    // The longest name and number a form may carry, in characters (the page's boxes take as many).
    static constexpr int kMaxEntryChars = 40;

    PhoneSignInNetwork(const PhoneSignInServer::Options &options, const QString &token, PhoneSignInServer *server,
                       quint64 generation);
    ~PhoneSignInNetwork() override;
    // From the GUI thread, before the server lets this object go: nothing this object does afterwards reaches
    // the server (which may be gone by then).
    void forgetServer() override;

    // Takes the connections of the listening socket handed over, and closes it when it goes.
    void serve(int listeningDescriptor) override;
    // The desk's answer to the sign-in of that connection.
    void answer(quint64 connection, const PhoneSignInAnswer &answer) override;
    QObject *object() override { return this; }

private:
    struct Connection;
    enum class Phase { Reading, Working, Closing };

    void acceptConnections();
    // Frees a place for a connection from `address` when that is fair; false when it must be refused.
    bool makeRoomFor(const QString &address);
    void onReadable(quint64 id);
    void onWritten(quint64 id);
    void step(Connection &c);
    void route(Connection &c);
    void takeForm(Connection &c);
    void onSelfie(quint64 id, const QByteArray &bmp, const QImage &picture, int problem, const QSize &sent);
    // The connection's request is dropped and its share of the upload budget given back.
    void release(Connection &c);
    void sweep();
    void drop(quint64 id);
    Connection *find(quint64 id);

    void respond(Connection &c, int status, const QByteArray &page, const QByteArray &extraHeaders = QByteArray());
    void serveResults(Connection &c, const QByteArray &rest);
    void send(Connection &c, int status, const QByteArray &headers, const QByteArray &body);
    void respondForm(Connection &c, int status, PhoneSignInPage::Message message,
                     const QByteArray &extraHeaders = QByteArray());
    bool isOurPath(const QByteArray &path) const;
    qint64 now() const { return m_clock.elapsed(); }

    PhoneSignInServer::Options m_options;
    QString m_token;
    QString m_action;         // the page's own path
    QByteArray m_resultsPath; // the results page's path, when there is one
    // Set on the GUI thread, read on this one: under the lock.
    QMutex m_serverLock;
    PhoneSignInServer *m_server;
    quint64 m_generation;
    PhoneSignInPage m_page;
    RateLimiter m_rate;
    int m_listener = -1; // the listening socket; its connections are taken by m_acceptor
    QSocketNotifier *m_acceptor = nullptr;
    QTimer *m_sweep = nullptr;
    QElapsedTimer m_clock;
    std::unordered_map<quint64, std::unique_ptr<Connection>> m_connections;
    quint64 m_nextId = 1;
    qint64 m_held = 0; // upload bytes received and held, of all connections
    std::shared_ptr<PhoneSignInRelay> m_relay;
};

// The network module's entry (see PhoneSignInListener.h): a network side for the server, not yet listening.
extern "C" PhoneSignInListener *prizedraw_phone_sign_in_listener(const PhoneSignInServer::Options &options,
                                                                 const QString &token, PhoneSignInServer *server,
                                                                 quint64 generation);
