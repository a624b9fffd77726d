#include "formats/XlsCellFormats.h"

#include "formats/SheetTable.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr qint64 kMiniCutoff = 4096;

quint16 u16(const char *p)
{
    return static_cast<quint16>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

quint32 u32(const char *p)
{
    return static_cast<quint32>(u16(p)) | static_cast<quint32>(u16(p + 2)) << 16;
}

// n characters of UTF-16LE where they lie, however they are aligned.
QString utf16At(const char *p, int n)
{
    QString text(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        text[i] = QChar(u16(p + 2 * i));
    return text;
}

} // namespace

// A stream of a compound document, read through its chain of sectors where they lie in the file.
class CompoundStream
{
public:
    // The sectors of the stream in order, each at an offset in `data`, `unit` bytes long.
    CompoundStream(QByteArrayView data, std::vector<qint64> offsets, qint64 unit, qint64 size)
        : m_data(data), m_offsets(std::move(offsets)), m_unit(unit), m_size(size)
    {
    }
    qint64 size() const { return m_size; }
    // n bytes from pos into out; false past the end of the stream.
    bool read(qint64 pos, qint64 n, char *out) const
    {
        if (pos < 0 || n < 0 || pos + n > m_size)
            return false;
        while (n > 0) {
            const auto sector = static_cast<size_t>(pos / m_unit);
            const qint64 within = pos % m_unit;
            const qint64 take = std::min(n, m_unit - within);
            if (sector >= m_offsets.size() || m_offsets[sector] + within + take > m_data.size())
                return false;
            std::memcpy(out, m_data.data() + m_offsets[sector] + within, static_cast<size_t>(take));
            out += take;
            pos += take;
            n -= take;
        }
        return true;
    }

private:
    QByteArrayView m_data;
    std::vector<qint64> m_offsets;
    qint64 m_unit;
    qint64 m_size;
};

namespace {

// The compound document's sector tables, read once.
class CompoundDocument
{
public:
    bool open(QByteArrayView data)
    {
        m_data = data;
        if (data.size() < 512 || !data.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return false;
        const char *h = data.data();
        const quint16 shift = u16(h + 0x1E);
        const quint16 miniShift = u16(h + 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sector = qint64(1) << shift;
        // Streams under 4 KB lie in the mini stream: the format fixes the size, and a file that claims
        // another is not followed.
        if (u32(h + 0x38) != 4096)
            return false;
        const qint64 sectors = (data.size() + m_sector - 1) / m_sector;
        // The sectors of the allocation table: 109 in the header, the rest in a chain of their own.
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(h + 0x4C + i * 4);
            if (s < kEndOfChain - 2)
                fatSectors.push_back(s);
        }
        quint32 next = u32(h + 0x44);
        for (qint64 hops = 0; next < kEndOfChain - 2 && hops < sectors; ++hops) {
            const qint64 at = offset(next);
            if (at < 0)
                return false;
            const qint64 entries = m_sector / 4 - 1;
            for (qint64 i = 0; i < entries; ++i) {
                const quint32 s = u32(data.data() + at + i * 4);
                if (s < kEndOfChain - 2)
                    fatSectors.push_back(s);
            }
            next = u32(data.data() + at + entries * 4);
        }
        if (static_cast<qint64>(fatSectors.size()) > sectors)
            return false;
        m_fat.reserve(fatSectors.size() * static_cast<size_t>(m_sector / 4));
        for (const quint32 s : fatSectors) {
            const qint64 at = offset(s);
            if (at < 0)
                return false;
            for (qint64 i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(u32(data.data() + at + i * 4));
        }
        m_directory = u32(h + 0x30);
        m_miniFat = u32(h + 0x3C);
        return true;
    }

    // The offsets of the sectors of the chain from start, each checked; empty for a broken chain.
    std::vector<qint64> chain(quint32 start, qint64 bytes) const
    {
        std::vector<qint64> offsets;
        const qint64 wanted = (bytes + m_sector - 1) / m_sector;
        if (wanted > m_data.size() / m_sector)
            return {};
        // A chain that loops or runs past its length is broken, not followed.
        for (quint32 s = start; s != kEndOfChain && static_cast<qint64>(offsets.size()) < wanted;) {
            const qint64 at = offset(s);
            if (at < 0 || s >= m_fat.size())
                return {};
            offsets.push_back(at);
            s = m_fat[s];
        }
        if (static_cast<qint64>(offsets.size()) < wanted)
            return {};
        return offsets;
    }

    // The stream named `name` (or `other`), wherever it lies: in sectors of its own, or in the mini stream
    // when it is small.
    std::optional<CompoundStream> stream(const QString &name, const QString &other, std::vector<char> &smallCopy) const
    {
        // The directory is a stream of 128-byte entries.
        const qint64 directoryBytes = static_cast<qint64>(m_fat.size()) * m_sector;
        std::vector<qint64> directory;
        for (quint32 s = m_directory;
             s != kEndOfChain && static_cast<qint64>(directory.size()) * m_sector < directoryBytes;) {
            const qint64 at = offset(s);
            if (at < 0 || s >= m_fat.size())
                return std::nullopt;
            directory.push_back(at);
            s = m_fat[s];
        }
        const CompoundStream entries(m_data, directory, m_sector, static_cast<qint64>(directory.size()) * m_sector);
        char entry[128];
        quint32 rootStart = kEndOfChain;
        qint64 rootSize = 0;
        for (qint64 i = 0; entries.read(i * 128, 128, entry); ++i) {
            const int type = static_cast<unsigned char>(entry[66]);
            const quint32 start = u32(entry + 116);
            const qint64 size = u32(entry + 120);
            if (type == 5) {
                rootStart = start;
                rootSize = size;
                continue;
            }
            if (type != 2)
                continue;
            const int nameBytes = std::clamp<int>(u16(entry + 64), 2, 64);
            const QString found = QString::fromUtf16(reinterpret_cast<const char16_t *>(entry), nameBytes / 2 - 1);
            if (found != name && found != other)
                continue;
            if (size >= kMiniCutoff) {
                std::vector<qint64> offsets = chain(start, size);
                if (offsets.empty() && size > 0)
                    return std::nullopt;
                return CompoundStream(m_data, std::move(offsets), m_sector, size);
            }
            // A small stream lives in the mini stream (the root's), in 64-byte pieces: copied out, it is
            // under 4 KB.
            const std::vector<qint64> rootOffsets = chain(rootStart, rootSize);
            std::vector<quint32> miniTable;
            for (quint32 s = m_miniFat; s != kEndOfChain && miniTable.size() < m_fat.size() * 16;) {
                const qint64 at = offset(s);
                if (at < 0 || s >= m_fat.size())
                    return std::nullopt;
                for (qint64 k = 0; k < m_sector / 4; ++k)
                    miniTable.push_back(u32(m_data.data() + at + k * 4));
                s = m_fat[s];
            }
            const CompoundStream root(m_data, rootOffsets, m_sector, rootSize);
            smallCopy.assign(static_cast<size_t>(size), 0);
            qint64 done = 0;
            for (quint32 m = start; done < size; m = miniTable[m]) {
                if (m >= miniTable.size())
                    return std::nullopt;
                const qint64 take = std::min<qint64>(64, size - done);
                if (!root.read(qint64(m) * 64, take, smallCopy.data() + done))
                    return std::nullopt;
                done += take;
            }
            return CompoundStream(QByteArrayView(smallCopy.data(), size), {0}, std::max<qint64>(size, 1), size);
        }
        return std::nullopt;
    }

private:
    qint64 offset(quint32 sector) const
    {
        const qint64 at = (qint64(sector) + 1) * m_sector;
        return sector < kEndOfChain - 2 && at + m_sector <= m_data.size() ? at : -1;
    }

    QByteArrayView m_data;
    qint64 m_sector = 512;
    quint32 m_directory = kNoStream;
    quint32 m_miniFat = kNoStream;
    std::vector<quint32> m_fat;
};

} // namespace

bool XlsCellFormats::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return false;
    return readBytes(QByteArrayView(reinterpret_cast<const char *>(mapped), file.size()));
}

bool XlsCellFormats::readBytes(QByteArrayView file)
{
    m_styleFormats.clear();
    m_cells.clear();
    m_mergedRanges = 0;
    CompoundDocument document;
    if (!document.open(file))
        return false;
    std::vector<char> smallCopy;
    std::optional<CompoundStream> stream =
        document.stream(QStringLiteral("Workbook"), QStringLiteral("Book"), smallCopy);
    return stream && readWorkbook(*stream);
}

bool XlsCellFormats::readWorkbook(CompoundStream &stream)
{
    // Records are at most 8,224 bytes in BIFF8.
    char data[8224 + 4];
    auto record = [&](qint64 pos, quint16 *type, quint16 *length) {
        char head[4];
        if (!stream.read(pos, 4, head))
            return false;
        *type = u16(head);
        *length = u16(head + 2);
        return *length <= 8224 && stream.read(pos + 4, *length, data);
    };
    quint16 type = 0;
    quint16 length = 0;
    // The globals: a BIFF8 BOF, then the formats, the cell styles and the sheets, up to EOF.
    if (!record(0, &type, &length) || type != 0x0809 || length < 4 || u16(data) != 0x0600)
        return false;
    QHash<quint16, QString> codes{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    std::vector<quint16> styleFormat;
    qint64 firstSheet = -1;
    qint64 pos = 4 + length;
    while (record(pos, &type, &length)) {
        pos += 4 + length;
        if (type == 0x000A)
            break;
        if (type == 0x041E && length >= 5) {
            // FORMAT: its number, then a string of 8- or 16-bit characters.
            const quint16 number = u16(data);
            const int count = u16(data + 2);
            const bool wide = data[4] & 1;
            const int available = (length - 5) / (wide ? 2 : 1);
            const int n = std::min(count, available);
            codes.insert(number, wide ? utf16At(data + 5, n) : QString::fromLatin1(data + 5, n));
        } else if (type == 0x00E0 && length >= 4 && styleFormat.size() < 65536) {
            styleFormat.push_back(u16(data + 2));
        } else if (type == 0x0085 && length >= 6 && firstSheet < 0) {
            firstSheet = u32(data);
        }
    }
    if (firstSheet < 0)
        return false;
    for (const quint16 format : styleFormat)
        m_styleFormats.push_back(codes.value(format));
    auto keep = [&](quint32 row, quint32 column, quint16 style) {
        // No more than a sheet keeps cells.
        if (style < m_styleFormats.size() && !m_styleFormats[style].isEmpty() &&
            static_cast<qint64>(m_cells.size()) < SheetTable::maxCells())
            m_cells.emplace_back(row << 16 | column, style);
    };
    pos = firstSheet;
    if (!record(pos, &type, &length) || type != 0x0809)
        return false;
    pos += 4 + length;
    while (record(pos, &type, &length)) {
        pos += 4 + length;
        if (type == 0x000A)
            break;
        if ((type == 0x0203 || type == 0x027E) && length >= 6) {
            keep(u16(data), u16(data + 2), u16(data + 4));
        } else if (type == 0x0006 && length >= 20) {
            // A formula whose cached result is a number (not a string, boolean or error).
            if (u16(data + 12) != 0xFFFF)
                keep(u16(data), u16(data + 2), u16(data + 4));
        } else if (type == 0x00E5 && length >= 2) {
            m_mergedRanges = std::min(65536, m_mergedRanges + u16(data));
        } else if (type == 0x00BD && length >= 6) {
            const quint16 row = u16(data);
            const quint16 first = u16(data + 2);
            for (int k = 0; 4 + k * 6 + 6 <= length - 2; ++k)
                keep(row, first + k, u16(data + 4 + k * 6));
        }
    }
    std::sort(m_cells.begin(), m_cells.end());
    return true;
}

QString XlsCellFormats::formatAt(unsigned row, unsigned column) const
{
    const quint32 key = row << 16 | column;
    const auto it = std::lower_bound(m_cells.begin(), m_cells.end(), std::make_pair(key, quint16(0)));
    if (it == m_cells.end() || it->first != key)
        return {};
    return m_styleFormats[it->second];
}
