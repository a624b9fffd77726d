#pragma once
#include <QString>

// A TCP socket that listens on one address and port, opened with the system's own calls (no Qt Network in
// the program): binding and listening never wait, so the GUI thread opens it and hands it to the thread that
// serves it.
class ListeningSocket
{
public:
    struct Opened
    {
        int descriptor = -1; // non-blocking, closed on exec; -1 with `error` when the socket could not be had
        quint16 port = 0;    // the port bound (the one asked for, or the system's choice for 0)
        QString error;
    };

    // A numeric IPv4 or IPv6 address; the address is reused at once after an earlier listener has closed, as
    // every server does.
    static Opened open(const QString &address, quint16 port, int backlog);
    // Stops the socket listening at once, for every descriptor of it (another thread may hold one), and closes
    // this descriptor: the port can be listened on again right away.
    static void stopAndClose(int descriptor);
};
