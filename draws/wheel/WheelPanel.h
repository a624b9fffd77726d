#pragma once
#include <QJsonObject>
#include <QWidget>

#include <array>

class AppState;
class ColumnCaption;
class PacingChoice;
class PictureButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The wheel's settings panel (`转盘抽奖外形框`): four layouts with their prize names and quantities, and
// the win rule. Its edit boxes are the wheel's prize table for the whole run: the draw screen reads names
// and quantities from them while it runs and writes the decreased quantities back.
class WheelPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLayouts = 4;

    explicit WheelPanel(AppState &state, QWidget *parent = nullptr);

    // The captions in the language (1 Chinese, 2 English); follows the shared language signal.

    void applyLanguage(int language);

    // The layout buttons' action (1 three, 2 four, 3 five, 4 eight prizes); the wheel tile runs it with 1.
    void chooseLayout(int wheelType);
    // `图形按钮2`: checks the visible layout and saves the rule; false when a message refused it.
    bool save();

    int prizeCount(int wheelType) const;
    QLineEdit *nameBox(int wheelType, int prize) const;     // prize 1-based
    QLineEdit *quantityBox(int wheelType, int prize) const; // prize 1-based
    // The N of the ratio rule (`编辑框14`), as typed.
    QString ratioText() const;
    // "均匀发放至 HH:MM": the prizes paced over the day (see PrizePacing).
    PacingChoice *pacing() const { return m_pacing; }
    // The layout last chosen (1 to 4), 0 before the first choice.
    int layout() const { return m_layout; }
    // Opens the panel as it stands: the layout last chosen with its rule, or the three prizes the first time.
    void open();

    // The setup the event file keeps: the kept controls and the layout. restoreSetup puts one back; what it
    // cannot read takes its value from `defaults` (a setup() of the new panel). False when some of it could not
    // be read.
    QJsonObject setup() const;
    bool restoreSetup(const QJsonObject &setup, const QJsonObject &defaults);

signals:
    // The setup changed beside its controls (a layout was chosen).
    void setupChanged();

private:
    struct LayoutControls
    {
        QPushButton *button = nullptr;
        QGroupBox *group = nullptr;
        ColumnCaption *caption = nullptr;
        std::array<QLineEdit *, 8> names{};
        std::array<QLineEdit *, 8> quantities{};
        int count = 0;
    };

    void buildLayout(int wheelType);
    void buildRuleGroup();
    void showRatioControls(bool on);
    void showLayout(int wheelType);

    AppState &m_state;
    std::array<LayoutControls, kLayouts> m_layouts;
    QLabel *m_selectionMark = nullptr;
    QGroupBox *m_ruleGroup = nullptr;
    QRadioButton *m_randomRule = nullptr;
    QRadioButton *m_ratioRule = nullptr;
    QLabel *m_ratioLabel = nullptr;
    QLineEdit *m_ratio = nullptr;
    QLabel *m_sealMark = nullptr;
    PictureButton *m_saveButton = nullptr;
    PacingChoice *m_pacing = nullptr;
    int m_layout = 0;
};
