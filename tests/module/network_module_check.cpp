// Starts a phone sign-in server as the program does, through the network module beside this checker (it links
// the core and exports to the module what the program exports), and asks it for the sign-in page over a plain
// socket: exit status 0 when the page comes back, 1 with the reason otherwise.
#include "draws/photo/PhoneSignInServer.h"

#include <QCoreApplication>
#include <QUrl>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PhoneSignInServer server;
    PhoneSignInServer::Options options;
    options.port = 0;
    if (!server.start(options)) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        std::perror("connect");
        return 1;
    }
    const QByteArray request = "GET " + QUrl(server.url()).path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::write(fd, request.constData(), size_t(request.size())) != request.size()) {
        std::perror("write");
        return 1;
    }
    char head[64] = {};
    const ssize_t got = ::read(fd, head, sizeof head - 1);
    ::close(fd);
    if (got <= 0 || QByteArray(head).left(12) != "HTTP/1.1 200") {
        std::fprintf(stderr, "the page did not come: %s\n", got > 0 ? head : "no answer");
        return 1;
    }
    std::printf("ok: %s\n", QByteArray(head).left(15).constData());
    server.stop();
    return 0;
}
