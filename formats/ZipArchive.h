#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct zip;

// Read access to a zip archive (an .xlsx workbook is one) through libzip.
//
// Every read has a ceiling on the bytes it inflates: an archive that claims a small entry and inflates
// to gigabytes (a zip bomb) is stopped at the ceiling, whatever its directory says.
class ZipArchive
{
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Opens the archive read-only. A file that is no zip archive fails; error then says why.
    bool open(const QString &path, QString *error = nullptr);
    bool isOpen() const { return m_zip != nullptr; }
    void close();

    QStringList entryNames() const;
    bool contains(const QString &name) const;
    // The size the archive's directory gives for the entry once inflated, or -1.
    qint64 declaredSize(const QString &name) const;
    // The bytes the entry takes in the archive, or -1.
    qint64 compressedSize(const QString &name) const;

    // The whole entry, when it exists, is intact and inflates to at most maxBytes.
    std::optional<QByteArray> read(const QString &name, qint64 maxBytes) const;
    // Hands the entry to sink piece by piece, so a large entry never sits in memory whole. Stops with
    // false when the entry is missing or broken, inflates past maxBytes, or sink returns false.
    bool stream(const QString &name, qint64 maxBytes, const std::function<bool(const QByteArray &)> &sink) const;

private:
    zip *m_zip = nullptr;
};
