#pragma once
#include "draws/number/GeneratedNumbers.h"

#include <QAbstractListModel>

// The items of the list box `号码式_抽奖列表框`: generated codes, formed only when the view asks for them.
class NumberListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit NumberListModel(QObject *parent = nullptr);

    void appendRun(const QString &prefix, qint64 first, qint64 last);
    void clear();
    const GeneratedNumbers &numbers() const { return m_numbers; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    GeneratedNumbers m_numbers;
};
