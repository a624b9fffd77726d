#pragma once
#include <QDateTime>
#include <QFrame>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The small time editor of a playlist row: a date, an hour and a minute, and in repeated mode an
// interval and a number of plays. It lies on the console itself (not on the voice page), so that it can
// be moved next to the clicked row; the voice page decides what a confirm does.
class VoiceTimePanel : public QFrame
{
    Q_OBJECT
public:
    explicit VoiceTimePanel(QWidget *parent = nullptr);

    static constexpr int kSingleHeight = 27;
    static constexpr int kRepeatedHeight = 54;

    QDate date() const;
    int hour() const;
    int minute() const;
    bool repeated() const { return m_repeated; }
    QString intervalText() const;
    QString playsText() const;

    // Sets the date, hour and minute of `now`, single mode, empty interval and count boxes: the panel opens on
    // the present day, also when the console has been running since yesterday.
    void prepare(const QDateTime &now);
    void setRepeated(bool repeated);
    // The captions in the console's language (1 Chinese, 2 English).
    void setLanguage(int language);

signals:
    void confirmRequested();

private:
    void showModeCaption();

    QDateEdit *m_date;
    QComboBox *m_hour, *m_minute;
    QLabel *m_hourLabel, *m_minuteLabel, *m_repeatLabel, *m_playsLabel;
    QPushButton *m_mode, *m_confirm;
    QLineEdit *m_interval, *m_plays;
    bool m_repeated = false;
    int m_language = 1;
};
