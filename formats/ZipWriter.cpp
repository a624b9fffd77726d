/*
 * Collects entries in a libzip handle and writes them all in one go at the close. An added entry
 * is just a source that libzip reads later, so byte arrays are kept in a list and a file given by
 * its path has to stay in place until then. The handle is null after a failed open and after a
 * successful close; adding and closing then return false.
 */
#include "formats/ZipWriter.h"

#include <QFile>
#include <zip.h>

ZipWriter::ZipWriter(const QString &path, QString *error)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip && error) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
    }
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipWriter::add(const QString &name, zip_source_t *source, bool deflate)
{
    if (!source)
        return false;
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // libzip takes over the source only when zip_file_add succeeds; after a failure it is
        // still ours to free.
        zip_source_free(source);
        return false;
    }
    // The fastest deflate: a sign-in table of photos runs to gigabytes, and its pictures shrink well at any level.
    return zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                    deflate ? 1 : 0) == 0;
}

bool ZipWriter::addBytes(const QString &name, const QByteArray &bytes, bool deflate)
{
    if (!m_zip)
        return false;
    m_buffers.push_back(bytes);
    // The final 0 tells libzip not to free the memory: it belongs to m_buffers.
    return add(name, zip_source_buffer(m_zip, m_buffers.back().constData(), m_buffers.back().size(), 0), deflate);
}

bool ZipWriter::addFile(const QString &name, const QString &path, bool deflate)
{
    if (!m_zip)
        return false;
    return add(name, zip_source_file(m_zip, QFile::encodeName(path).constData(), 0, -1), deflate);
}

bool ZipWriter::close(const std::function<bool(double)> &progress, QString *error)
{
    if (!m_zip)
        return false;
    m_progress = progress;
    if (m_progress) {
        // This callback returns nothing, so it can only note the share done. The cancel callback
        // passes that share to m_progress and turns its false into 1, which stops the close.
        zip_register_progress_callback_with_state(
            m_zip, 0.001, [](zip_t *, double done, void *self) { static_cast<ZipWriter *>(self)->m_done = done; },
            nullptr, this);
        zip_register_cancel_callback_with_state(
            m_zip,
            [](zip_t *, void *state) {
                auto *self = static_cast<ZipWriter *>(state);
                return self->m_progress(self->m_done) ? 0 : 1;
            },
            nullptr, this);
    }
    if (zip_close(m_zip) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(zip_strerror(m_zip));
        // Still open: the destructor discards it, and the target stays as it was.
        return false;
    }
    // zip_close has freed the handle, so the destructor must not discard it again.
    m_zip = nullptr;
    return true;
}
