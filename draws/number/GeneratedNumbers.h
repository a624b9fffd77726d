#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Generated lottery codes in order: a prefix followed by each whole number of a range, run after run.
// The runs are kept instead of the texts, so a million codes cost a few bytes and appear at once; the
// texts are formed when they are shown or written.
class GeneratedNumbers
{
public:
    // At most this many codes in all, so that every code has an int row in the list box.
    static constexpr qint64 maxCount = 2147483646;

    // Appends prefix+first … prefix+last (nothing when last < first). Returns how many were added; a run
    // that would pass maxCount is cut there.
    qint64 appendRun(const QString &prefix, qint64 first, qint64 last);
    void clear();

    qint64 count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // index 0..count()-1.
    QString at(qint64 index) const;

    // Every code, each followed by CRLF, in GBK. Returns false when the device refuses a write.
    bool writeLines(QIODevice &device) const;

    // Where a list written in pieces has got to.
    struct Position
    {
        qsizetype run = 0;
        qint64 offset = 0;
    };
    // Writes the codes from `at` on, each followed by CRLF, until about maxBytes are written or the codes end,
    // and moves `at` on; a writer that hands the event loop a turn between pieces calls it again.
    bool writeLines(QIODevice &device, Position &at, qsizetype maxBytes) const;
    bool isEnd(const Position &at) const { return at.run >= m_runs.size(); }

private:
    struct Run
    {
        QString prefix;
        QByteArray prefixBytes;
        qint64 first = 0;
        qint64 count = 0;
        qint64 startIndex = 0;
    };
    QList<Run> m_runs;
    qint64 m_count = 0;
};
