#pragma once
// The sign-in page that guests open on their own phones, served by the program on the local network while
// the sign-in screen is open.
//
// How the pieces fit: PhoneSignInServer lives on the GUI thread and is all its owner sees. It runs a
// PhoneSignInNetwork (in the network module, see PhoneSignInListener.h) on a thread of its own, which accepts the
// connections, reads each request within its limits (HttpRequestReader, MultipartForm), refuses what it must and has
// each selfie made into the table's photo on a worker pool (PhoneSelfie). Only a complete, checked sign-in comes back
// to the GUI thread, where the owner's handler stores it by the desk's rules and says how it went; the network thread
// then answers the phone with the page (PhoneSignInPage). The GUI thread never reads a socket or decodes a picture.
#include "draws/photo/PhoneSignIn.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSize>
#include <functional>
#include <memory>

class PhoneSignInListener;
class PhoneSignInNetwork;
class ResultsBoard;
class QThread;

class PhoneSignInServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 8765;
    // New connections the system keeps waiting to be accepted. Phones that are turned away and come straight
    // back keep that queue full; with the usual 50 a real phone's connection is then dropped and retried by its
    // system after 1, 3, 7 s.
    static constexpr int kListenBacklog = 1024;
    // Uploads above this are refused from their declared length, before they are read.
    static constexpr qint64 kMaxUploadBytes = 8LL * 1024 * 1024;
    // Sign-ins one phone address may send per second.
    static constexpr int kSignInsPerSecond = 3;

    struct Options
    {
        QString address = QStringLiteral("127.0.0.1"); // listened on, and the host of the address shown
        quint16 port = kDefaultPort;                   // 0: any free port
        QSize photoSize{342, 352};                     // the photos' size: the capture window's
        int language = 1;                              // 1 Chinese, 2 English
        QString meeting;                               // the page's heading when not empty
        int signInsPerSecond = kSignInsPerSecond;
        bool selfie = true; // false: the form asks for the name and number only
        // When set, the results page is served from it under /r/<token>, and the sign-in page links to it.
        std::shared_ptr<ResultsBoard> results;
        // The token of the addresses; empty: a fresh one (a results page that moves to another server on the
        // same port keeps its address).
        QString token;
        // How long a request may take: its head within headMs, the whole within requestMs (a 5 MB selfie over
        // a poor phone connection), and after graceMs at least minBytesPerSecond on average. Tests shorten them.
        qint64 headMs = 10'000;
        qint64 requestMs = 60'000;
        qint64 graceMs = 10'000;
        qint64 minBytesPerSecond = 2048;
    };
    // Called on the GUI thread for each checked sign-in.
    using Handler = std::function<PhoneSignInAnswer(const PhoneSignIn &)>;
    // Makes the network side (PhoneSignInListener.h): the network module's entry.
    using NetworkMaker = PhoneSignInListener *(*)(const Options &options, const QString &token,
                                                  PhoneSignInServer *server, quint64 generation);
    // The network side every server of the process makes from now on, in place of the network module's (the
    // tests and benchmarks link its code); nullptr returns to the module.
    static void useNetwork(NetworkMaker maker);
    // The thread the network side of every server runs on (started at the first server).
    static QThread *networkThread();

    explicit PhoneSignInServer(QObject *parent = nullptr);
    ~PhoneSignInServer() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Listens with a fresh token from the system's secure random source; false with errorString() when the
    // address or port cannot be had, no token could be made or the network module cannot be opened. A running server is
    // stopped first.
    bool start(const Options &options);
    // Stops listening and drops every connection; sign-ins not yet answered are not stored.
    void stop();
    bool isListening() const { return m_network != nullptr; }

    // http://<address>:<port>/s/<token>
    QString url() const;
    // http://<address>:<port>/r/<token>, when the server has a results board.
    QString resultsUrl() const;
    QString token() const { return m_token; }
    quint16 port() const { return m_port; }
    QString address() const { return m_options.address; }
    QString errorString() const { return m_error; }

signals:
    // A sign-in came in and the handler answered it.
    void answered(const PhoneSignIn &signIn, const PhoneSignInAnswer &answer);

private:
    friend class PhoneSignInNetwork;
    // From the network thread: a checked sign-in of that connection.
    // generation: the start() the sign-in belongs to; one from a server since stopped is dropped.
    void deliver(quint64 generation, quint64 connection, const PhoneSignIn &signIn);
    void takeNext();

    Handler m_handler;
    Options m_options;
    // The process's sign-in thread (not owned).
    QThread *m_thread = nullptr;
    PhoneSignInListener *m_network = nullptr;
    // This side's descriptor of the listening socket (the sign-in thread has its own).
    int m_listener = -1;
    QString m_token;
    quint16 m_port = 0;
    quint64 m_generation = 0;
    // Checked sign-ins waiting for the handler, oldest first, with their connections.
    QList<QPair<quint64, PhoneSignIn>> m_waiting;
    QString m_error;
};
