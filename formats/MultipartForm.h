#pragma once
#include <QByteArray>
#include <QList>

// A multipart/form-data body, as a browser posts a form with a file in it, taken apart into its fields.
class MultipartForm
{
public:
    struct Part
    {
        QByteArray name;
        QByteArray fileName; // as sent; never used for anything on disk
        bool isFile = false; // the part came with a filename parameter
        QByteArray contentType;
        QByteArray data;
    };

    // The boundary of a Content-Type value "multipart/form-data; boundary=..."; empty when the value is not
    // that or the boundary is not a valid one (1 to 70 characters).
    static QByteArray boundaryOf(const QByteArray &contentType);

    // The parts in order. False when the body does not follow the format, or holds more than maxParts parts.
    static bool parse(const QByteArray &body, const QByteArray &boundary, QList<Part> *parts, int maxParts = 16);

    // The first part of that name, or nullptr.
    static const Part *find(const QList<Part> &parts, const QByteArray &name);
};
