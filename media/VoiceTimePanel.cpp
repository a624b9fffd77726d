/*
 * Builds the time editor and holds what the user enters until the owner reads it back. The owner
 * calls prepare with the present moment, the user edits the boxes, and a click on the confirm
 * button only emits confirmRequested; the panel neither checks nor stores a play time. Single and
 * repeated mode share one set of widgets: setRepeated changes the panel's height, which clips or
 * uncovers the second row. The mode and the language together decide the caption of the mode
 * button, so a change of either ends in showModeCaption.
 */
#include "media/VoiceTimePanel.h"

#include "platform/Clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VoiceTimePanel::VoiceTimePanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("时间外形设定框"));
    resize(342, kSingleHeight);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "VoiceTimePanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff4d8, stop:1 #f1d9a6);"
        " border: 1px solid #c9973e; border-radius: 4px; }"
        "QLabel { color: #5a1a12; }"
        "QComboBox, QLineEdit { padding: 0 2px; }"
        "QDateEdit { background: #fffdf8; color: #3b1a14; border: 1px solid #c9973e; border-radius: 4px;"
        " padding: 0 2px; }"
        "QPushButton { padding: 0; }"));

    m_date = new QDateEdit(Clock::today(), this);
    m_date->setObjectName(QStringLiteral("日期框1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_date->setCalendarPopup(true);
    m_date->setGeometry(2, 2, 96, 23);

    m_hour = new QComboBox(this);
    m_hour->setObjectName(QStringLiteral("小时组合框"));
    // Item index and value are the same number, 0 to 23, which lets prepare select an hour by
    // index while hour() reads it back from the text.
    for (int h = 0; h < 24; ++h)
        m_hour->addItem(QString::number(h));
    m_hour->setGeometry(101, 2, 50, 23);
    m_hourLabel = new QLabel(QStringLiteral("时"), this);
    m_hourLabel->setGeometry(153, 2, 14, 23);

    m_minute = new QComboBox(this);
    m_minute->setObjectName(QStringLiteral("分钟组合框"));
    for (int m = 0; m < 60; ++m)
        m_minute->addItem(QString::number(m));
    m_minute->setGeometry(169, 2, 50, 23);
    m_minuteLabel = new QLabel(QStringLiteral("分"), this);
    m_minuteLabel->setGeometry(221, 2, 14, 23);

    m_mode = new QPushButton(QStringLiteral("多次"), this);
    m_mode->setObjectName(QStringLiteral("智能多排"));
    m_mode->setGeometry(238, 2, 50, 23);
    // The focus moves only on a click; setRepeated called from code leaves it where it is.
    connect(m_mode, &QPushButton::clicked, this, [this] {
        setRepeated(!m_repeated);
        if (m_repeated)
            m_interval->setFocus();
    });

    m_confirm = new QPushButton(QStringLiteral("确定"), this);
    m_confirm->setObjectName(QStringLiteral("按钮3"));
    m_confirm->setGeometry(292, 2, 48, 24);
    connect(m_confirm, &QPushButton::clicked, this, &VoiceTimePanel::confirmRequested);

    // The second row, uncovered in repeated mode: "间隔播放时间 [ ] 分钟 播放次数 [ ]".
    m_repeatLabel = new QLabel(QStringLiteral("间隔播放时间"), this);
    m_repeatLabel->setGeometry(4, 29, 76, 23);
    m_interval = new QLineEdit(this);
    m_interval->setObjectName(QStringLiteral("编辑框84"));
    m_interval->setGeometry(80, 29, 48, 23);
    m_playsLabel = new QLabel(QStringLiteral("分钟 播放次数"), this);
    m_playsLabel->setGeometry(132, 29, 90, 23);
    m_plays = new QLineEdit(this);
    m_plays->setObjectName(QStringLiteral("编辑框85"));
    m_plays->setGeometry(222, 29, 64, 23);
    // Has to come last: it resizes the confirm button and sets the mode caption, so both buttons
    // must exist by now.
    setRepeated(false);
}

QDate VoiceTimePanel::date() const
{
    return m_date->date();
}

int VoiceTimePanel::hour() const
{
    return m_hour->currentText().toInt();
}

int VoiceTimePanel::minute() const
{
    return m_minute->currentText().toInt();
}

QString VoiceTimePanel::intervalText() const
{
    // Handed over as typed, possibly empty; the caller turns it into a number.
    return m_interval->text();
}

QString VoiceTimePanel::playsText() const
{
    return m_plays->text();
}

void VoiceTimePanel::prepare(const QDateTime &now)
{
    m_date->setDate(now.date());
    // An invalid time gives hour -1, which deselects the box, and hour() then reads the empty text
    // as 0.
    m_hour->setCurrentIndex(now.time().hour());
    m_minute->setCurrentIndex(now.time().minute());
    setRepeated(false);
    m_interval->clear();
    m_plays->clear();
}

void VoiceTimePanel::setRepeated(bool repeated)
{
    m_repeated = repeated;
    // The second row starts at y 29, below the single height of 27, so the panel's edge hides it
    // without any hide() call. Typed values survive a switch of mode; only prepare clears them.
    resize(width(), repeated ? kRepeatedHeight : kSingleHeight);
    // From y 2, a height of 50 ends at 52, level with the second row's boxes (29 + 23).
    m_confirm->resize(m_confirm->width(), repeated ? 50 : 24);
    showModeCaption();
}

void VoiceTimePanel::showModeCaption()
{
    // The caption names the mode a click switches to.
    if (m_language == 2)
        m_mode->setText(m_repeated ? QStringLiteral("Once") : QStringLiteral("Repeat"));
    else
        m_mode->setText(m_repeated ? QStringLiteral("单次") : QStringLiteral("多次"));
}

void VoiceTimePanel::setLanguage(int language)
{
    // Stored first because showModeCaption reads it below, and again at each later mode switch.
    // Any value other than 2 gives Chinese.
    m_language = language;
    const bool english = language == 2;
    m_hourLabel->setText(english ? QStringLiteral("h") : QStringLiteral("时"));
    m_minuteLabel->setText(english ? QStringLiteral("m") : QStringLiteral("分"));
    m_confirm->setText(english ? QStringLiteral("OK") : QStringLiteral("确定"));
    m_repeatLabel->setText(english ? QStringLiteral("Every") : QStringLiteral("间隔播放时间"));
    m_playsLabel->setText(english ? QStringLiteral("min    Plays") : QStringLiteral("分钟 播放次数"));
    showModeCaption();
}
