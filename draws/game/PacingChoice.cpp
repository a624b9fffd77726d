/*
 * Puts a check box beside a time editor and turns their state into a PrizePacing. problem() and
 * pacingFrom() read the same two controls and take the moment from the caller, so with one `now`
 * they judge the same window. pacingFrom() does not check the time itself, so problem() has to be
 * asked first.
 */
#include "draws/game/PacingChoice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTimeEdit>

PacingChoice::PacingChoice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("均匀发放"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_on = new QCheckBox(QStringLiteral("均匀发放至"), this);
    m_on->setObjectName(QStringLiteral("均匀发放复选框"));
    m_time = new QTimeEdit(QTime(18, 0), this);
    m_time->setObjectName(QStringLiteral("均匀发放时间编辑框"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(m_on);
    row->addWidget(m_time);
    // Legible on the panels' deep red, whatever the console's style sheet gives other boxes.
    setStyleSheet(QStringLiteral("QCheckBox { color: #fff1c1; }"
                                 "QTimeEdit { color: #5a0b14; background: #fffaf0; border: 1px solid #e8b64c;"
                                 " border-radius: 4px; padding: 0 2px; }"));
    // Comes after both controls are made, because it writes to m_on and m_time.
    setLanguage(1);
}

bool PacingChoice::isOn() const
{
    return m_on->isChecked();
}

QTime PacingChoice::until() const
{
    return m_time->time();
}

PrizePacing PacingChoice::pacingFrom(const QDateTime &now, const QList<qint64> &quantities) const
{
    if (!isOn())
        return PrizePacing();
    // A time already past gives a window of zero or less; share() then grants the full quantity at
    // once, so such a pacing spreads nothing.
    return PrizePacing(now, PrizePacing::untilToday(until(), now), quantities);
}

QString PacingChoice::problem(const QDateTime &now) const
{
    return isOn() ? PrizePacing::problemWith(until(), now) : QString();
}

void PacingChoice::setLanguage(int language)
{
    // Any value but 2 gives Chinese, as with the 1 the constructor passes.
    const bool english = language == 2;
    m_on->setText(english ? QStringLiteral("Spread until") : QStringLiteral("均匀发放至"));
    const QString tip =
        english ? QStringLiteral("Prizes are spread evenly until this time: a prize can be won only "
                                 "while fewer of it have gone than its share of the time so far")
                : QStringLiteral("奖品在此时间前均匀发放：某个奖品已中出的数量少于它按已过时间应得的份额时，"
                                 "才能再中出");
    m_on->setToolTip(tip);
    m_time->setToolTip(tip);
}
