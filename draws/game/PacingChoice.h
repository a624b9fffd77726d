#pragma once
#include "draws/game/PrizePacing.h"

#include <QWidget>

class QCheckBox;
class QTimeEdit;

// The wheel's and the eggs' panel choice "均匀发放至 HH:MM": a check box (`均匀发放复选框`) and the time
// (`均匀发放时间编辑框`, today's hours and minutes). Two plain controls side by side.
class PacingChoice : public QWidget
{
    Q_OBJECT
public:
    explicit PacingChoice(QWidget *parent = nullptr);

    bool isOn() const;
    QTime until() const;
    QCheckBox *checkBox() const { return m_on; }
    QTimeEdit *timeEdit() const { return m_time; }
    // The pacing of an activity starting now with these quantities (off when not chosen).
    PrizePacing pacingFrom(const QDateTime &now, const QList<qint64> &quantities) const;
    // What the panel's save says when the choice cannot be used now (empty when it can, or is off).
    QString problem(const QDateTime &now) const;

    void setLanguage(int language);

private:
    QCheckBox *m_on = nullptr;
    QTimeEdit *m_time = nullptr;
};
