#include "draws/photo/PhoneSignInServer.h"

#include "draws/photo/PhoneSignInListener.h"
#include "platform/ModuleTrust.h"
#include "platform/SecureToken.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

// One thread for every sign-in server of the process, started at the first and never waited for: a network
// object let go by stop() dies there before the next one (of this server or a new one) listens, so a restart on
// the same port finds it free. It ends when the application quits.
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
    m_thread = signInThread();
    ++m_generation;
    PhoneSignInListener *network = make(options, m_token, this, m_generation);
    network->object()->moveToThread(m_thread);
    quint16 port = 0;
    QString error;
    // Binding takes no time; the thread has at most an earlier network object to delete first.
    QMetaObject::invokeMethod(
        network->object(), [&] { port = network->listen(&error); }, Qt::BlockingQueuedConnection);
    m_network = network;
    if (port == 0) {
        stop();
        m_error = error;
        return false;
    }
    m_port = port;
    return true;
}

void PhoneSignInServer::stop()
{
    if (!m_network)
        return;
    // The GUI does not wait for the thread. The network object forgets this server (nothing it does from now on
    // reaches it), and dies on its own thread on that thread's next turn, taking its listener and connections
    // with it.
    m_network->forgetServer();
    m_network->object()->deleteLater();
    m_network = nullptr;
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
