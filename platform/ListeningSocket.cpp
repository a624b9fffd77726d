/*
 * Turns an address text into a listening descriptor in one pass: parse, create, bind, listen, then
 * ask the system which port it gave. A failure at any of these steps returns with `error` set and
 * the descriptor still -1, after closing what was opened. The class keeps no state, so the
 * descriptor's owner must hand it to stopAndClose() in the end.
 */
#include "platform/ListeningSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    // In the words a Qt server uses for the common ones, as the screen has shown them.
    switch (error) {
    case EADDRINUSE: return QStringLiteral("The bound address is already in use");
    case EADDRNOTAVAIL: return QStringLiteral("The address is not available");
    case EACCES: return QStringLiteral("The address is protected");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

ListeningSocket::Opened ListeningSocket::open(const QString &address, quint16 port, int backlog)
{
    Opened opened;
    sockaddr_storage where{};
    socklen_t length = 0;
    // Only numeric forms pass inet_pton, so no host name is looked up and nothing here can wait on
    // DNS.
    const QByteArray text = address.trimmed().toLatin1();
    auto *v4 = reinterpret_cast<sockaddr_in *>(&where);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&where);
    if (!text.isEmpty() && inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    } else if (!text.isEmpty() && inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        opened.error = QStringLiteral("not an address to listen on: %1").arg(address);
        return opened;
    }
    // The flags take effect as the socket is created, leaving no moment in which a child process
    // could inherit it.
    const int fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        opened.error = reason(errno);
        return opened;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // With V6ONLY a listener on "::" takes no IPv4 connections and leaves the same IPv4 port free.
    if (where.ss_family == AF_INET6)
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&where), length) != 0 || ::listen(fd, backlog) != 0) {
        // errno is read before close(), which may overwrite it.
        opened.error = reason(errno);
        ::close(fd);
        return opened;
    }
    // For port 0 the number exists only after bind, so it is read back from the socket.
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &boundLength) != 0) {
        opened.error = reason(errno);
        ::close(fd);
        return opened;
    }
    opened.port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6 *>(&bound)->sin6_port
                                                    : reinterpret_cast<const sockaddr_in *>(&bound)->sin_port);
    opened.descriptor = fd;
    return opened;
}

void ListeningSocket::stopAndClose(int descriptor)
{
    // The descriptor of a failed open() can be passed here too.
    if (descriptor < 0)
        return;
    // A shut-down listener takes no more connections and no longer holds the port against a new listener.
    ::shutdown(descriptor, SHUT_RDWR);
    ::close(descriptor);
}
