#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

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

    // Every code, each followed by CRLF, in GBK; between chunks of codes `between` runs (the console keeps
    // painting while a large list is written). Returns false when the device refuses a write.
    bool writeLines(QIODevice &device, const std::function<void()> &between = {}) const;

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
