/*
 * Keeps the registered phones in one list per card and presents them as a two-column Qt table. The
 * ranking order is never stored: it follows from walking the lists from card index 51 down to 0,
 * each from front to back, and every position is computed that way. The model owns its ranking and
 * exposes it read-only, so changes pass through the model, which announces them to its views.
 */
#include "draws/poker/PokerRanking.h"

#include <algorithm>
#include <cmath>

int PokerRanking::positionFor(const PokerCard &card) const
{
    const int index = card.index();
    if (index < 0)
        return -1;
    // The card's own list is included in the sum, which puts a newcomer behind its equals. With
    // two phones at index 51 and one at 40, another card 40 gets position 3.
    int position = 0;
    for (int i = 51; i >= index; --i)
        position += int(m_phones[std::size_t(i)].size());
    return position;
}

int PokerRanking::add(const PokerCard &card, const QString &phone)
{
    const int position = positionFor(card);
    if (position < 0)
        return -1;
    // The position was taken before this push; afterwards the sum would include the new entry
    // itself.
    m_phones[std::size_t(card.index())].push_back(phone);
    ++m_count;
    return position;
}

PokerRanking::Entry PokerRanking::at(int position) const
{
    if (position < 0 || position >= m_count)
        return {};
    // position shrinks to an offset within the current list. With two phones at 51 and one at 40,
    // position 2 becomes offset 0 at index 40.
    for (int i = 51; i >= 0; --i) {
        const auto &phones = m_phones[std::size_t(i)];
        if (position < int(phones.size()))
            return {PokerCard::fromIndex(i), phones[std::size_t(position)]};
        position -= int(phones.size());
    }
    return {};
}

void PokerRanking::clear()
{
    for (auto &phones : m_phones)
        phones.clear();
    m_count = 0;
}

std::vector<PokerRanking::Award> PokerRanking::awards(double first, double second, double third) const
{
    // NaN, infinite and negative quantities all become 0, so the sums below start from usable
    // numbers.
    auto counted = [](double q) { return std::isfinite(q) && q > 0 ? q : 0.0; };
    const double q1 = counted(first), q2 = counted(second), q3 = counted(third);
    const double offered = std::trunc(q1 + q2 + q3);
    // The comparison is made in doubles first, because converting a double too large for int is
    // undefined.
    const int winners = offered >= double(m_count) ? m_count : int(offered);
    std::vector<Award> out;
    out.reserve(std::size_t(winners));
    for (int i = 51; i >= 0 && int(out.size()) < winners; --i) {
        for (const QString &phone : m_phones[std::size_t(i)]) {
            if (int(out.size()) == winners)
                break;
            const double place = double(out.size() + 1);
            // Fractions add up across prizes. With quantities 1.5, 1.5 and 0 there are three
            // winners: place 1 takes prize 1, places 2 and 3 take prize 2.
            const int prize = place <= q1 ? 1 : (place <= q1 + q2 ? 2 : 3);
            out.push_back({phone, PokerCard::fromIndex(i), prize});
        }
    }
    return out;
}

int PokerRankingModel::add(const PokerCard &card, const QString &phone)
{
    // Qt must hear the row number before the insertion happens, so the position is asked for
    // first. A refused card returns before beginInsertRows(), which keeps the begin and end calls
    // paired.
    const int position = m_ranking.positionFor(card);
    if (position < 0)
        return -1;
    beginInsertRows(QModelIndex(), position, position);
    m_ranking.add(card, phone);
    endInsertRows();
    return position;
}

void PokerRankingModel::clear()
{
    beginResetModel();
    m_ranking.clear();
    endResetModel();
}

int PokerRankingModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_ranking.count();
}

int PokerRankingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PokerRankingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const PokerRanking::Entry entry = m_ranking.at(index.row());
    return index.column() == 0 ? entry.card.code() : entry.phone;
}

QVariant PokerRankingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("花色数") : QStringLiteral("手机");
}
