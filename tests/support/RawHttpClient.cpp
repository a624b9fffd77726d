/*
 * Sends prepared bytes over a plain IPv4 socket and splits the answer into status, head and body.
 * exchange() connects through connectFrom(), then sends and receives in one poll loop until the
 * server closes or the time is up; start() runs the same on another thread. formPost() and get()
 * only build the bytes for a request.
 */
#include "RawHttpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray RawHttpResponse::header(const QByteArray &name) const
{
    // The first matching line wins, whatever the case of its name. Trimming also removes the
    // carriage return that splitting at the line feed leaves behind.
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

int RawHttpClient::connectFrom(const QByteArray &source, const QByteArray &host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The local port stays 0, so the system picks a free one at the chosen address.
    if (!source.isEmpty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // inet_pton reads numeric addresses only; host names are not looked up.
        inet_pton(AF_INET, source.constData(), &local.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    inet_pton(AF_INET, host.constData(), &peer.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&peer), sizeof peer) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

RawHttpResponse RawHttpClient::exchange(const Request &request)
{
    RawHttpResponse out;
    const int fd = connectFrom(request.source, request.host, request.port);
    if (fd < 0)
        return out;
    out.connected = true;
    // One deadline for the whole exchange: a server that trickles its answer does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
    QByteArray received;
    bool sending = true, closed = false;
    while (!closed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        // POLLOUT is asked for only while there is something to send; an idle socket is nearly
        // always writable, and the loop would spin.
        pollfd p{fd, short(POLLIN | (sending ? POLLOUT : 0)), 0};
        // After a timeout or an interrupting signal the time left is worked out again.
        if (::poll(&p, 1, int(left)) <= 0)
            continue;
        // Hang-ups and errors go to recv() as well, whose result then ends the loop.
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                received.append(buffer, got);
                // Reading comes before writing, so no further chunk goes out in the turn in which
                // the answer begins.
                if (request.stopOnAnswer)
                    sending = false;
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                closed = true;
            }
        }
        if (sending && (p.revents & POLLOUT)) {
            // At most 65536 bytes a turn: if each chunk is taken whole, 150000 bytes go as 65536,
            // 65536 and 18928.
            const qint64 chunk = std::min<qint64>(65536, request.bytes.size() - out.bytesSent);
            // MSG_NOSIGNAL turns a closed peer into an error code; SIGPIPE would end the test
            // program.
            const ssize_t sent = ::send(fd, request.bytes.constData() + out.bytesSent, size_t(chunk), MSG_NOSIGNAL);
            if (sent > 0)
                out.bytesSent += sent;
            else if (sent < 0 && errno != EINTR && errno != EAGAIN)
                sending = false;
            // A failed send ends only the sending. Reading goes on, as the server may have
            // answered before it closed.
            if (out.bytesSent >= request.bytes.size())
                sending = false;
        }
    }
    ::close(fd);
    const qsizetype end = received.indexOf("\r\n\r\n");
    // Without a complete head the status stays 0, while connected and bytesSent still tell how far
    // it got.
    if (end < 0)
        return out;
    out.head = received.left(end);
    out.body = received.mid(end + 4);
    // "HTTP/1.1 404 Not Found" splits into parts of which the second, 404, is the status.
    const QList<QByteArray> status = out.head.left(out.head.indexOf('\r')).split(' ');
    if (status.size() >= 2)
        out.status = status[1].toInt();
    return out;
}

std::future<RawHttpResponse> RawHttpClient::start(const Request &request)
{
    // The request is copied, so the caller's may go out of scope. The future's destructor waits
    // for the exchange to end, so dropping it blocks.
    return std::async(std::launch::async, [request] { return exchange(request); });
}

QByteArray RawHttpClient::formPost(const QByteArray &path, const QList<QPair<QByteArray, QByteArray>> &fields,
                                   const QByteArray &fileField, const QByteArray &fileName, const QByteArray &fileType,
                                   const QByteArray &fileData)
{
    // The boundary is fixed, so no field or file may contain it.
    const QByteArray boundary = "----PhoneFormBoundary7MA4YWxkTrZu0gW";
    QByteArray body;
    for (const auto &f : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.first + "\"\r\n\r\n" + f.second +
                "\r\n";
    }
    if (!fileName.isEmpty()) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + fileField + "\"; filename=\"" +
                fileName + "\"\r\nContent-Type: " + fileType + "\r\n\r\n" + fileData + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    // The length is taken once the closing boundary is in the body.
    return "POST " + path + " HTTP/1.1\r\nHost: phone\r\nContent-Type: multipart/form-data; boundary=" + boundary +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray RawHttpClient::get(const QByteArray &path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: phone\r\n\r\n";
}
