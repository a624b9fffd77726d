/*
 * Keeps an unsaved run on disk as an append-only file of JSON lines and reads it back at a later
 * start. Reading stops at the first line that is not a whole, known entry and reports how many
 * bytes before it are good; resume takes over that length and the run id. Both append methods hand
 * their lines to appendLine, which opens the file when needed, puts the header before the first
 * entry and syncs. m_goodLength grows only after a synced write, so the remains of a failed one
 * are cut off on the next try.
 */
#include "records/WinnersJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QUuid>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcJournal, "prizedraw.journal")

namespace {

QByteArray lineOf(const QJsonArray &entry)
{
    // Compact JSON escapes a line feed inside a string, so the one added here is the only one in
    // the line and read can split on it.
    return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
}

QString newRunId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A new directory entry is durable only once its directory is synced.
void syncDirectoryOf(const QString &path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WinnersJournal::Contents WinnersJournal::read(const QString &path)
{
    Contents c;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return c;
    c.exists = true;
    const QByteArray bytes = file.readAll();
    qsizetype start = 0;
    bool first = true;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(start, end - start), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            break;
        const QJsonArray a = doc.array();
        const QString kind = a.at(0).toString();
        if (first) {
            if (kind != QLatin1String("H") || a.size() < 2 || a.at(1).toString().isEmpty())
                break;
            c.runId = a.at(1).toString();
            first = false;
        } else if (kind == QLatin1String("R") && (a.size() == 4 || a.size() == 5)) {
            WinnerRow row;
            row.number = a.at(1).toString();
            row.prizeClass = a.at(2).toString();
            row.prizeName = a.at(3).toString();
            // Journals written before the time was kept have none.
            if (a.size() == 5)
                row.wonAt = QDateTime::fromString(a.at(4).toString(), Qt::ISODate);
            c.rows.append(row);
        } else if (kind == QLatin1String("C") && a.size() == 4) {
            // The index counts the R lines before this one, from 0. A claim for a row that does
            // not exist changes nothing, yet its line counts as whole and reading goes on.
            const int index = a.at(1).toInt(-1);
            if (index >= 0 && index < c.rows.size()) {
                c.rows[index].claimed = a.at(2).toString();
                c.rows[index].claimant = a.at(3).toString();
            }
        } else {
            break;
        }
        start = end + 1;
        // With whole lines of 50 and 40 bytes and then 10 bytes without a line feed, this ends at
        // 90.
        c.validLength = start;
    }
    return c;
}

WinnersJournal::WinnersJournal(const QString &path) : m_path(path), m_runId(newRunId()) {}

WinnersJournal::~WinnersJournal() = default;

void WinnersJournal::resume(const Contents &contents)
{
    // Without a header there is no run to carry on: a new journal keeps m_started false and its
    // first append truncates the file.
    if (contents.runId.isEmpty())
        return;
    m_file.close();
    m_runId = contents.runId;
    m_goodLength = contents.validLength;
    m_started = true;
    if (QFileInfo(m_path).size() > m_goodLength)
        QFile::resize(m_path, m_goodLength);
}

bool WinnersJournal::ensureOpen()
{
    if (m_file.isOpen())
        return true;
    m_file.setFileName(m_path);
    // No header is known to be on disk, so whatever the file holds is dropped, the remains of a
    // failed first write included.
    if (!m_started) {
        const bool created = !QFileInfo::exists(m_path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        if (created)
            syncDirectoryOf(m_path);
        m_goodLength = 0;
        return true;
    }
    // After a failed write the file may end in a partial entry: it is cut back to the last whole one.
    if (!m_file.open(QIODevice::ReadWrite))
        return false;
    if (m_file.size() != m_goodLength && !m_file.resize(m_goodLength)) {
        m_file.close();
        return false;
    }
    return m_file.seek(m_goodLength);
}

bool WinnersJournal::appendLine(const QByteArray &line)
{
    if (!ensureOpen()) {
        qCWarning(lcJournal) << "cannot open" << m_path << m_file.errorString();
        return false;
    }
    const QByteArray bytes = m_started ? line : lineOf({QStringLiteral("H"), m_runId, 1}) + line;
    // write may leave bytes in QFile's buffer, flush passes them to the system and fdatasync waits
    // for the disk; the entry counts only when all three succeed.
    const bool ok = m_file.write(bytes) == bytes.size() && m_file.flush() && ::fdatasync(m_file.handle()) == 0;
    if (!ok) {
        qCWarning(lcJournal) << "cannot write" << m_path << m_file.errorString();
        // Closing sends the next append through ensureOpen again, which cuts the file back before
        // anything is added.
        m_file.close();
        return false;
    }
    m_started = true;
    m_goodLength += bytes.size();
    return true;
}

bool WinnersJournal::appendRow(const WinnerRow &row, int index)
{
    QByteArray lines = lineOf({QStringLiteral("R"), row.number, row.prizeClass, row.prizeName,
                               row.wonAt.toString(Qt::ISODate)});
    // read gives each row the default claim, so only a claim that differs needs a line of its own.
    if (row.claimed != QLatin1String("否") || !row.claimant.isEmpty())
        lines += lineOf({QStringLiteral("C"), index, row.claimed, row.claimant});
    return appendLine(lines);
}

bool WinnersJournal::recordClaim(int index, const QString &claimed, const QString &claimant)
{
    return appendLine(lineOf({QStringLiteral("C"), index, claimed, claimant}));
}

void WinnersJournal::clear()
{
    m_file.close();
    QFile::remove(m_path);
    m_runId = newRunId();
    m_started = false;
    m_goodLength = 0;
}
