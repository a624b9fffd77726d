/*
 * Owns one libzip handle, m_zip, which open() fills and close() releases. Without it the queries
 * answer with an empty list, false, -1 or nullopt instead of calling libzip. Names go to libzip as
 * UTF-8. Content has one path: read() collects what stream() hands out, and stream() counts the
 * bytes really inflated, so the directory's size never decides how much is accepted.
 */
#include "formats/ZipArchive.h"

#include <QFile>
#include <zip.h>

namespace {

constexpr qint64 kPiece = 256 * 1024;

} // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::open(const QString &path, QString *error)
{
    close();
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_zip && error) {
        // zip_open() gives only a number. The message belongs to e, so it is copied into the
        // QString before zip_error_fini() frees it.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
    }
    return m_zip != nullptr;
}

void ZipArchive::close()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    if (!m_zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // An entry whose name libzip cannot give is left out, so a position in the list need not
        // be the entry's index in the archive.
        if (const char *name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ZipArchive::contains(const QString &name) const
{
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

qint64 ZipArchive::declaredSize(const QString &name) const
{
    if (!m_zip)
        return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return static_cast<qint64>(st.size);
}

qint64 ZipArchive::compressedSize(const QString &name) const
{
    if (!m_zip)
        return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE))
        return -1;
    return static_cast<qint64>(st.comp_size);
}

std::optional<QByteArray> ZipArchive::read(const QString &name, qint64 maxBytes) const
{
    QByteArray whole;
    const qint64 declared = declaredSize(name);
    // The declared size only saves reallocations. One above maxBytes reserves nothing, so a false
    // claim cannot cause a huge allocation.
    if (declared > 0 && declared <= maxBytes)
        whole.reserve(static_cast<qsizetype>(declared));
    const bool ok = stream(name, maxBytes, [&whole](const QByteArray &piece) {
        whole.append(piece);
        return true;
    });
    if (!ok)
        return std::nullopt;
    return whole;
}

bool ZipArchive::stream(const QString &name, qint64 maxBytes, const std::function<bool(const QByteArray &)> &sink) const
{
    if (!m_zip)
        return false;
    zip_file_t *file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
    if (!file)
        return false;
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, piece.data(), static_cast<zip_uint64_t>(piece.size()));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        total += n;
        // The count includes this piece before sink sees it. With maxBytes 300000 and full pieces
        // of 262144, the first is handed over and the second, making 524288, is refused. So false
        // can follow pieces already delivered. The piece is a view of the buffer that the next
        // zip_fread() overwrites: a sink must copy what it keeps.
        if (total > maxBytes || !sink(QByteArray::fromRawData(piece.constData(), static_cast<qsizetype>(n)))) {
            ok = false;
            break;
        }
    }
    // Closing checks the entry's CRC once it was read to the end.
    if (zip_fclose(file) != 0 && ok)
        ok = false;
    return ok;
}
