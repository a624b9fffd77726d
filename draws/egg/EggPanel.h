#pragma once
#include <QJsonObject>
#include <QWidget>

#include <array>

class AppState;
class PacingChoice;
class PictureButton;
class QLabel;
class QLineEdit;
class QRadioButton;

// The egg smashing settings panel (`砸蛋抽奖外形框`): the names and quantities of three prize classes and the win
// rule. Its edit boxes are the egg screen's prize table for the whole run: the screen reads names and quantities
// from them while it runs and writes the decreased quantities back.
class EggPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kClasses = 3;

    explicit EggPanel(AppState &state, QWidget *parent = nullptr);

    // The captions in the language (1 Chinese, 2 English); follows the shared language signal.

    void applyLanguage(int language);

    // `图形按钮4`: checks the names and quantities, writes every quantity back as its number and saves the rule;
    // false when a message refused it (nothing changed then).
    bool save();

    QLineEdit *nameBox(int prizeClass) const;     // 1 to 3
    QLineEdit *quantityBox(int prizeClass) const; // 1 to 3
    // The N of the ratio rule (`砸蛋比例编辑框`), as typed.
    QString ratioText() const;
    // "均匀发放至 HH:MM": the prizes paced over the day (see PrizePacing).
    PacingChoice *pacing() const { return m_pacing; }

    // The setup the event file keeps (its kept controls). restoreSetup puts one back; what it cannot read takes
    // its value from `defaults` (a setup() of the new panel). False when some of it could not be read.
    QJsonObject setup() const;
    bool restoreSetup(const QJsonObject &setup, const QJsonObject &defaults);

private:
    void showRatioControls(bool on);

    AppState &m_state;
    std::array<QLineEdit *, kClasses> m_names{};
    std::array<QLineEdit *, kClasses> m_quantities{};
    QRadioButton *m_randomRule = nullptr;
    QRadioButton *m_ratioRule = nullptr;
    QLabel *m_ratioLabel = nullptr;
    QLineEdit *m_ratio = nullptr;
    PictureButton *m_saveButton = nullptr;
    PacingChoice *m_pacing = nullptr;
};
