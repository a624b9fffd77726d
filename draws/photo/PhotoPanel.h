#pragma once
#include <QJsonObject>
#include <QWidget>

#include <array>

class QLabel;
class QSpinBox;

class AppState;
class PhoneSignInBox;
class PictureButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The photo mode's settings panel (`照片抽奖外形框`): the four prizes of the photo draw, whether the photo
// screen runs as a draw or as a sign-in desk, and the meeting name of a sign-in. The photo screen reads
// these controls whenever it needs them. The panel also keeps the sign-in counter, which lives as long as
// the program: sign-in numbers start at 1 in every run and go on across screens.
class PhotoPanel : public QWidget
{
    Q_OBJECT
public:
    // Prize tiers as the panel lists them: 1 first, 2 second, 3 third, 4 encouragement.
    static constexpr int kTiers = 4;

    explicit PhotoPanel(AppState &state, QWidget *parent = nullptr);

    // The captions in the language (1 Chinese, 2 English); follows the shared language signal.

    void applyLanguage(int language);

    // `启动照片抽奖`: checks the prizes (not for a sign-in) and selects draw mode 3; false when refused.
    bool confirm();

    QLineEdit *nameBox(int tier) const;     // tier 1..4
    QLineEdit *quantityBox(int tier) const; // tier 1..4
    bool signInSelected() const;
    QString meetingName() const;
    // The photo draw keeps out the guests whose phone number won earlier today (see EarlierWinners).
    bool excludeEarlierWinners() const;
    // Where guests' phones find the sign-in page (shown with the sign-in system).
    PhoneSignInBox *phoneSignInBox() const { return m_phoneBox; }
    // Guests one phone address may sign in per opening of the sign-in screen (`手机签到每机人数编辑框`).
    int guestsPerPhone() const;

    // The next sign-in number: the counter goes up by one at every call.
    int takeSignInNumber() { return ++m_signInCounter; }

    // The setup the event file keeps (its kept controls). restoreSetup puts one back; what it cannot read takes
    // its value from `defaults` (a setup() of the new panel). False when some of it could not be read.
    QJsonObject setup() const;
    bool restoreSetup(const QJsonObject &setup, const QJsonObject &defaults);

private:
    void showMeetingBox(bool on);

    AppState &m_state;
    std::array<QLineEdit *, kTiers> m_names{};
    std::array<QLineEdit *, kTiers> m_quantities{};
    QRadioButton *m_drawSystem = nullptr;
    QRadioButton *m_signInSystem = nullptr;
    QGroupBox *m_meetingGroup = nullptr;
    QLineEdit *m_meeting = nullptr;
    PhoneSignInBox *m_phoneBox = nullptr;
    QLabel *m_guestsPerPhoneCaption = nullptr;
    QSpinBox *m_guestsPerPhone = nullptr;
    PictureButton *m_confirm = nullptr;
    QCheckBox *m_excludeWinners = nullptr;
    int m_signInCounter = 0;
};
