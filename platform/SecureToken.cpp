/*
 * Fills a buffer with random bytes and encodes it as text only when every byte was filled, so a
 * partly filled buffer never becomes a token.
 */
#include "platform/SecureToken.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <sys/random.h>

namespace {

bool fill(char *data, qsizetype size)
{
    qsizetype have = 0;
    while (have < size) {
        const ssize_t got = getrandom(data + have, size_t(size - have), 0);
        if (got > 0) {
            // getrandom() may give fewer bytes than asked, so the next round continues behind
            // them.
            have += got;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (have == size)
        return true;
    QFile urandom(QStringLiteral("/dev/urandom"));
    if (!urandom.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return urandom.read(data, size) == size;
}

} // namespace

QString SecureToken::make(int bytes)
{
    if (bytes < 1)
        return {};
    QByteArray raw(bytes, Qt::Uninitialized);
    if (!fill(raw.data(), raw.size()))
        return {};
    // 16 bytes make 24 base64 characters, two of them padding, so 22 remain.
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
