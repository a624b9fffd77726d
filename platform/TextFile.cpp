#include "platform/TextFile.h"

#include "platform/Gbk.h"

#include <QFile>
#include <QSaveFile>

QByteArray TextFile::readBytes(const QString &path, bool *exists)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (exists)
            *exists = false;
        return {};
    }
    if (exists)
        *exists = true;
    return file.readAll();
}

QByteArray TextFile::cutAtTerminator(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (data[i] == '\0' || data[i] == '\x1A')
            return bytes.left(i);
    }
    return bytes;
}

QString TextFile::readText(const QString &path, bool *exists)
{
    return Gbk::decode(cutAtTerminator(readBytes(path, exists)));
}

QStringList TextFile::splitLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool TextFile::writeText(const QString &path, const QString &text)
{
    return writeBytes(path, Gbk::encode(text));
}

bool TextFile::writeBytes(const QString &path, const QByteArray &bytes)
{
    return replaceFile(path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

bool TextFile::replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file)) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    // commit() flushes, syncs and renames; on any failure it removes the temporary file.
    return file.commit();
}
