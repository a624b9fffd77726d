#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The entries a number draw picks from, and the picking of winners.
//
// The pool is read once when the draw starts: the whole file as GBK text up to its first zero byte or
// byte 0x1A, split at CRLF (no empty last entry after a final CRLF, empty entries between two CRLFs kept,
// a bare LF is no line end). Entries stay exactly as written, duplicates included.
//
// A winner is refused while its text occurs anywhere inside the text of the winners so far (each followed
// by "#"), so a part of an earlier winner's entry is refused too. When no entry can be taken any more the
// pool has run out: pickWinner says so instead of trying for ever.
class ParticipantPool
{
public:
    ParticipantPool() = default;
    explicit ParticipantPool(QStringList entries) : m_entries(std::move(entries)) {}

    // A missing or unreadable file gives an empty pool.
    static ParticipantPool readFile(const QString &path);
    static ParticipantPool fromBytes(const QByteArray &bytes);

    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // index 1..size(), as the random generator gives it.
    const QString &entry(int index) const { return m_entries.at(index - 1); }
    const QStringList &entries() const { return m_entries; }

    // A random entry for a roll frame.
    const QString &randomEntry() const;

    // Whether entry may still win beside the winners so far.
    static bool isRefused(const QString &entry, const QString &winnersText);

    // Picks a winner: random entries until one is not refused. onTry sees every entry tried (the banner
    // shows it) and may process pending input. After a few refusals the pick is made among the entries
    // still allowed, which gives the same uniform choice but ends; nullopt when none is left.
    std::optional<QString> pickWinner(const QString &winnersText,
                                      const std::function<void(const QString &)> &onTry = {}) const;

private:
    QStringList m_entries;
};
