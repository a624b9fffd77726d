#pragma once
#include "draws/poker/PokerCard.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

// The registered cards of one poker activity, best card first. Equal cards keep their order of registration
// (the earlier registration ranks higher); the same phone number may register any number of times. Each of the
// 52 cards keeps its own list, so a registration costs the same however many came before it.
class PokerRanking
{
public:
    struct Entry
    {
        PokerCard card;
        QString phone;
    };
    // One prize handed out at the end: prize 1, 2 or 3.
    struct Award
    {
        QString phone;
        PokerCard card;
        int prize;
    };

    // Registers a card (a valid one) and returns its position in the ranking (0 = best); -1 when refused.
    int add(const PokerCard &card, const QString &phone);
    // The position a registration of this card would take now (after every equal card registered before it).
    int positionFor(const PokerCard &card) const;
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The entry at a position in ranking order.
    Entry at(int position) const;
    void clear();

    // The end of the activity: the best registrations take prize 1 while the first quantity allows, then prize 2,
    // then prize 3. The number of winners is the sum of the quantities with the fraction cut off, at most the
    // number of registrations; a negative quantity counts as 0.
    std::vector<Award> awards(double first, double second, double third) const;

private:
    std::array<std::vector<QString>, 52> m_phones; // by card index, in registration order
    int m_count = 0;
};

// `超级列表框1` as a list view sees it: column `花色数` holds the card code, `手机` the phone number, rows in
// ranking order (the descending order of the codes).
class PokerRankingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PokerRankingModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    const PokerRanking &ranking() const { return m_ranking; }
    int add(const PokerCard &card, const QString &phone);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PokerRanking m_ranking;
};
