#pragma once
#include "platform/DrawChance.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The entries a number draw picks from, and the picking of winners.
//
// The pool is read once when the draw starts, the whole file up to its first zero byte or byte 0x1A.
// The program's own participant files ("phonenum.txt", "phonenumauto.txt") are GBK and split at CRLF
// only (no empty last entry after a final CRLF, empty entries between two CRLFs kept). An imported file
// comes from elsewhere: its lines may end in CRLF, LF or a lone CR, and it is read as UTF-8 when it is
// valid UTF-8, else as GBK. Entries stay exactly as written, duplicates included.
//
// The entries are kept as one text with the place of each entry in it, so a pool of ten million codes
// costs a few hundred megabytes instead of one string object each. A file of plain ASCII (phone numbers,
// generated codes) is kept as its bytes, half the size of the decoded text and never converted.
//
// A winner is refused while its text occurs anywhere inside the text of the winners so far (each followed
// by "#"), so a part of an earlier winner's entry is refused too. When no entry can be taken any more the
// pool has run out: pickWinner says so instead of trying for ever.
class ParticipantPool
{
public:
    ParticipantPool() = default;
    explicit ParticipantPool(const QStringList &entries);

    // A missing or unreadable file gives an empty pool.
    static ParticipantPool readFile(const QString &path);
    static ParticipantPool fromBytes(const QByteArray &bytes);
    static ParticipantPool readImportedFile(const QString &path);
    static ParticipantPool fromImportedBytes(const QByteArray &bytes);

    int size() const { return static_cast<int>(m_starts.size()); }
    bool isEmpty() const { return m_starts.empty(); }
    // index 1..size(), as the random generator gives it.
    QString entry(int index) const;
    // Every entry (for small pools and tests).
    QStringList entries() const;

    // The pool without the entries excluded says yes to, in stored order: the pool an earlier-winners rule
    // draws from. removed counts the entries left out (a duplicate each time); excludedFound gets each
    // excluded text once, in the order first met. The text of the pool is shared, not copied.
    ParticipantPool without(const std::function<bool(const QString &)> &excluded, int *removed = nullptr,
                            QStringList *excludedFound = nullptr) const;

    // A random entry for a roll frame.
    QString randomEntry() const;

    // Whether entry may still win beside the winners so far.
    static bool isRefused(const QString &entry, const QString &winnersText);
    // Whether some entry may still win beside the winners so far (stops at the first one).
    bool hasAllowed(const QString &winnersText) const;

    // Picks a winner: random entries until one is not refused. onTry sees every entry tried (the banner
    // shows it) and may process pending input. After a few refusals the pick is made among the entries
    // still allowed, which gives the same uniform choice but ends; nullopt when none is left.
    std::optional<QString> pickWinner(const QString &winnersText,
                                      const std::function<void(const QString &)> &onTry = {}) const;
    // The same pick with every try decided by the draw's chance: try a of winner w (1, 2, … through the
    // whole draw) takes entry chance.index(w, a, size()); after the random tries the pick among the allowed
    // entries, in their stored order, is chance.index(w, tries, allowed). The same seed, pool and winners so
    // far always give the same winner, which is what makes a draw re-checkable.
    std::optional<QString> pickWinner(const QString &winnersText, const DrawChance &chance, std::uint32_t winner,
                                      const std::function<void(const QString &)> &onTry = {}) const;

private:
    static ParticipantPool fromFileBytes(const QByteArray &bytes, bool imported);
    bool isRefusedAt(int index, const QString &winnersText) const;
    // choose(attempt, n) gives 1..n.
    std::optional<QString> pick(const QString &winnersText, const std::function<int(int, int)> &choose,
                                const std::function<void(const QString &)> &onTry) const;

    QByteArray m_ascii; // the whole text when it is plain ASCII
    QString m_text;     // otherwise
    std::vector<qsizetype> m_starts;
    std::vector<qint32> m_lengths;
};
