#include "draws/photo/PhoneSignInServer.h"

#include "draws/photo/PhoneSignInListener.h"
#include "platform/ListeningSocket.h"
#include "platform/ModuleTrust.h"
#include "platform/SecureToken.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

// One thread for every sign-in server of the process, started at the first and never waited for: a network
// object let go by stop() dies there on its next turn. It ends when the application quits.
QThread *signInThread()
{
    static QThread *const thread = [] {
        auto *t = new QThread;
        t->setObjectName(QStringLiteral("phone sign-in"));
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, t, &QThread::quit);
        t->start();
        return t;
    }();
    return thread;
}

PhoneSignInServer::NetworkMaker g_networkMaker = nullptr;

// The network side: the network module's, opened at the first start of any sign-in server, unless the process
// has its own (useNetwork).
PhoneSignInServer::NetworkMaker networkMaker()
{
    if (g_networkMaker)
        return g_networkMaker;
    static const PhoneSignInServer::NetworkMaker fromModule =
        reinterpret_cast<PhoneSignInServer::NetworkMaker>(TrustedModule::entry(
            QStringLiteral("prizedraw-network.so"), "prizedraw_phone_sign_in_listener", "prizedraw.phone-sign-in"));
    return fromModule;
}

} // namespace

void PhoneSignInServer::useNetwork(NetworkMaker maker)
{
    g_networkMaker = maker;
}

QThread *PhoneSignInServer::networkThread()
{
    return signInThread();
}

PhoneSignInServer::PhoneSignInServer(QObject *parent) : QObject(parent) {}

PhoneSignInServer::~PhoneSignInServer()
{
    stop();
}

bool PhoneSignInServer::start(const Options &options)
{
    stop();
    m_error.clear();
    m_options = options;
    // 128 bits: a phone that was never shown the code cannot find the page by trying.
    m_token = options.token.isEmpty() ? SecureToken::make(16) : options.token;
    if (m_token.isEmpty()) {
        m_error = tr("no secure random bytes for the address");
        return false;
    }
    const NetworkMaker make = networkMaker();
    if (!make) {
        m_error = tr("the network module prizedraw-network.so cannot be opened");
        return false;
    }
    // Bound and listening here, at once: the sign-in thread may be busy with phones (or an earlier server's end),
    // and the screen never waits for it. Connections that come meanwhile wait in the system's queue.
    const ListeningSocket::Opened socket = ListeningSocket::open(options.address, options.port, kListenBacklog);
    if (socket.descriptor < 0) {
        m_token.clear();
        m_error = socket.error;
        return false;
    }
    // The thread gets a descriptor of its own; this one stays here, so that stop() can end the listening at
    // once (and free the port for the next start) however long the thread takes to let its object go.
    const int served = ::fcntl(socket.descriptor, F_DUPFD_CLOEXEC, 0);
    if (served < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ListeningSocket::stopAndClose(socket.descriptor);
        m_token.clear();
        return false;
    }
    m_listener = socket.descriptor;
    m_port = socket.port;
    m_thread = signInThread();
    ++m_generation;
    PhoneSignInListener *network = make(options, m_token, this, m_generation);
    network->object()->moveToThread(m_thread);
    QMetaObject::invokeMethod(
        network->object(), [network, served] { network->serve(served); }, Qt::QueuedConnection);
    m_network = network;
    return true;
}

void PhoneSignInServer::stop()
{
    if (!m_network)
        return;
    // The GUI does not wait for the thread. The listening ends here at once, so the port is free for the next
    // start; the network object forgets this server (nothing it does from now on reaches it), and dies on its
    // own thread on that thread's next turn, taking its connections with it.
    m_network->forgetServer();
    m_network->object()->deleteLater();
    m_network = nullptr;
    ListeningSocket::stopAndClose(m_listener);
    m_listener = -1;
    m_waiting.clear();
    m_port = 0;
    m_token.clear();
}

QString PhoneSignInServer::url() const
{
    if (!isListening())
        return {};
    return QStringLiteral("http://%1:%2/s/%3").arg(m_options.address).arg(m_port).arg(m_token);
}

QString PhoneSignInServer::resultsUrl() const
{
    if (!isListening() || !m_options.results)
        return {};
    return QStringLiteral("http://%1:%2/r/%3").arg(m_options.address).arg(m_port).arg(m_token);
}

void PhoneSignInServer::deliver(quint64 generation, quint64 connection, const PhoneSignIn &signIn)
{
    // A sign-in that was on its way while the server stopped is not stored: its phone is gone anyway.
    if (!m_network || generation != m_generation)
        return;
    // One guest per turn of the event loop: storing one writes the table, and ten phones arriving together
    // must not hold the screen for ten writes in a row.
    m_waiting.append({connection, signIn});
    if (m_waiting.size() == 1)
        QTimer::singleShot(0, this, &PhoneSignInServer::takeNext);
}

void PhoneSignInServer::takeNext()
{
    if (m_waiting.isEmpty() || !m_network)
        return;
    // Named copies, not a structured binding: a lambda below captures them (clang 14 cannot capture a binding).
    const QPair<quint64, PhoneSignIn> taken = m_waiting.takeFirst();
    const quint64 connection = taken.first;
    const PhoneSignIn &signIn = taken.second;
    PhoneSignInAnswer answer;
    if (m_handler)
        answer = m_handler(signIn);
    emit answered(signIn, answer);
    // The handler may have stopped the server (the screen closed).
    if (m_network) {
        PhoneSignInListener *network = m_network;
        QMetaObject::invokeMethod(
            network->object(), [network, connection, answer] { network->answer(connection, answer); },
            Qt::QueuedConnection);
    }
    if (!m_waiting.isEmpty())
        QTimer::singleShot(0, this, &PhoneSignInServer::takeNext);
}
