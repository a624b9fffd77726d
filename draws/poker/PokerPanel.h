#pragma once
#include "draws/poker/PokerCard.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class AppState;
class PictureButton;
class QLabel;
class QLineEdit;

// The poker settings panel (`扑克抽奖外形框`): the names and quantities of the three prizes and the length of
// the activity in hours. Its edit boxes are the poker settings for the whole run: the poker screen reads them at
// the moment it needs them and never writes them.
class PokerPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPrizes = 3;

    explicit PokerPanel(AppState &state, QWidget *parent = nullptr);

    // `图形按钮5`: checks the prizes and selects the poker mode; false when a message refused the save.
    bool save();

    QLineEdit *nameBox(int prize) const;                  // prize 1 to 3: `编辑框72`, `编辑框74`, `编辑框76`
    QLineEdit *quantityBox(int prize) const;              // `编辑框73`, `编辑框75`, `编辑框77`
    QLineEdit *durationBox() const { return m_duration; } // `编辑框78`
    QString prizeName(int prize) const;
    double quantity(int prize) const;
    QString durationText() const;

    // The setup the event file keeps (its kept controls). restoreSetup puts one back; what it cannot read takes
    // its value from `defaults` (a setup() of the new panel). False when some of it could not be read.
    QJsonObject setup() const;
    bool restoreSetup(const QJsonObject &setup, const QJsonObject &defaults);

    // The best card drawn so far: it outlives every poker screen and starts as no card with the program.
    PokerCard bestCard() const { return m_bestCard; }
    void setBestCard(const PokerCard &card);

    // The poker activity under way, kept with the setup (event.json) while a poker screen runs it: its end and the
    // cards registered so far. A screen that opens after a crash carries on with it, ranking and countdown as they
    // stood; a screen that ends or closes ends it.
    struct Registration
    {
        PokerCard card;
        QString phone;
    };
    struct Activity
    {
        QDateTime end;
        QList<Registration> registrations;
    };
    const std::optional<Activity> &activity() const { return m_activity; }
    void beginActivity(const QDateTime &end);
    void addRegistration(const PokerCard &card, const QString &phone);
    void endActivity();

    // The captions in the language (1 Chinese, 2 English).
    void applyLanguage(int language);

signals:
    // The activity under way or its best card changed.
    void setupChanged();

private:
    AppState &m_state;
    QLabel *m_heading = nullptr;
    QLabel *m_rows = nullptr;
    std::array<QLineEdit *, kPrizes> m_names{};
    std::array<QLineEdit *, kPrizes> m_quantities{};
    QLineEdit *m_duration = nullptr;
    QLabel *m_sealMark = nullptr;
    PictureButton *m_saveButton = nullptr;
    PokerCard m_bestCard;
    std::optional<Activity> m_activity;
};
