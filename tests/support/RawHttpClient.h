#pragma once
// A bare HTTP/1.1 client for tests and benchmarks: it sends exactly the bytes it is given (malformed ones
// too) over a plain socket on its own thread, so the Qt event loop of the caller keeps running, and reads
// the answer until the server closes. The source address can be chosen in 127.0.0.0/8, so that one
// machine plays several phones.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <future>

struct RawHttpResponse
{
    bool connected = false;
    int status = 0; // 0: no answer
    QByteArray head;
    QByteArray body;
    qint64 bytesSent = 0; // of the request, before the answer came or the server closed

    QByteArray header(const QByteArray &name) const;
    QString text() const { return QString::fromUtf8(body); }
};

class RawHttpClient
{
public:
    struct Request
    {
        QByteArray bytes;
        QByteArray host = "127.0.0.1";
        quint16 port = 0;
        QByteArray source; // e.g. "127.0.0.7"; empty: the system's choice
        int timeoutMs = 15000;
        // Sending stops as soon as an answer starts to arrive (as a browser does when refused early).
        bool stopOnAnswer = true;
    };

    // A blocking TCP socket connected to host:port from `source` (empty: the system's choice), or -1.
    static int connectFrom(const QByteArray &source, const QByteArray &host, quint16 port);
    static RawHttpResponse exchange(const Request &request);
    static std::future<RawHttpResponse> start(const Request &request);

    // A multipart/form-data POST of these text fields and one file field (skipped when fileName is empty).
    static QByteArray formPost(const QByteArray &path, const QList<QPair<QByteArray, QByteArray>> &fields,
                               const QByteArray &fileField, const QByteArray &fileName, const QByteArray &fileType,
                               const QByteArray &fileData);
    static QByteArray get(const QByteArray &path);
};
