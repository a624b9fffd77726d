#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The saved winners as the past winners window holds them: packed columns, not a list of texts per row,
// so a million rows take some 40 MB. Numbers and claimants are UTF-8 bytes end to end in one buffer each;
// prize classes, prize names, claimed flags and dates repeat from record to record and are kept once, the
// rows holding their index. Rows are numbered in stored order; cells become texts only when shown.
class PastWinnersRows
{
public:
    enum Column { NumberColumn, ClassColumn, NameColumn, ClaimedColumn, ClaimantColumn, DateColumn, ColumnCount };

    // The date cell's text comes from dateOf(raw), called once per distinct raw text of the back end.
    using DateReader = std::function<QDateTime(std::string_view raw)>;

    void reserve(qsizetype rows);
    void append(std::string_view number, std::string_view prizeClass, std::string_view prizeName,
                std::string_view claimed, std::string_view claimant, std::string_view rawDate,
                const DateReader &dateOf);
    qsizetype size() const { return static_cast<qsizetype>(m_classes.size()); }

    QString cell(qsizetype row, int column) const;
    QStringList cells(qsizetype row) const;
    // The number equals the text, letters compared without regard to case.
    bool numberEquals(qsizetype row, const QString &text) const;

    // The rows ascending by number as text: the number with its blanks trimmed, compared byte by byte in
    // GBK, case-sensitive; rows of equal numbers in the order the list sort's binary insertion gives them.
    // Element i is the stored row that stands at place i.
    std::vector<quint32> orderByNumber() const;

private:
    class Dictionary
    {
    public:
        quint32 indexOf(std::string_view text, const std::function<QString()> &makeText);
        const QString &text(quint32 index) const { return m_texts.at(index); }

    private:
        struct Hash
        {
            using is_transparent = void;
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        };
        std::unordered_map<std::string, quint32, Hash, std::equal_to<>> m_index;
        QList<QString> m_texts;
        std::string m_last;
        quint32 m_lastIndex = 0;
        bool m_hasLast = false;
    };

    std::string_view number(qsizetype row) const;
    std::string_view claimant(qsizetype row) const;
    // The sort key of a row: the trimmed number's GBK bytes.
    std::string_view key(qsizetype row) const;

    std::string m_numbers;
    std::vector<quint32> m_numberEnds;
    std::string m_claimants;
    std::vector<quint32> m_claimantEnds;
    std::vector<quint32> m_classes, m_names, m_claimedFlags, m_dates;
    Dictionary m_classTexts, m_nameTexts, m_claimedTexts, m_dateTexts;
    // Numbers that are not plain ASCII sort by their GBK bytes, kept here (rare: participant numbers and
    // phone numbers are digits).
    std::unordered_map<quint32, std::string> m_wideKeys;
};
