#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <list>

struct zip;

// Writes a zip archive through libzip. Nothing reaches the target until close(): libzip then writes a temporary
// file beside it and renames it over the target at the end, so a failed or cancelled write leaves the old file as
// it was and no temporary file behind.
class ZipWriter
{
public:
    explicit ZipWriter(const QString &path, QString *error = nullptr);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // Stored as they are (pictures, already compressed) or deflated (texts).
    bool addBytes(const QString &name, const QByteArray &bytes, bool deflate);
    bool addFile(const QString &name, const QString &path, bool deflate);
    // Writes the archive. progress gets the share done (0 to 1) now and then and returns false to stop.
    bool close(const std::function<bool(double)> &progress, QString *error = nullptr);

private:
    bool add(const QString &name, struct zip_source *source, bool deflate);

    zip *m_zip = nullptr;
    std::list<QByteArray> m_buffers; // libzip reads them at close()
    std::function<bool(double)> m_progress;
    double m_done = 0;
};
