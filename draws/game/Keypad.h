#pragma once
// The on-screen keypad of the wheel, egg, dice and poker screens, with each screen's settings (KeypadConfig).
//
// How a screen uses it: take the screen's settings (KeypadConfig::egg() and so on), set `commit` to record an
// accepted number and `onClose` to remove what was shown with the keypad, and make one Keypad on the screen's
// surface. Call show() when a winner is to type a number and hide() on the reset for the next participant. A screen
// shown scaled places the keypad through DesignLayout::placeKeypad(), which moves every label and the edit box
// whenever the presentation changes.
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <functional>

class KeypadKey;
class SoundPlayer;
class QLabel;
class QLineEdit;
class QWidget;

// Where the keypad's controls lie, in the coordinates of the host widget. The labels follow the number block of a
// computer keyboard: rows 7 8 9, 4 5 6, 1 2 3, the 0 (twice as wide) under 1 and 2, backspace at the top of a column
// to the right and enter (twice as tall) beside the two lowest rows.
struct KeypadLayout
{
    std::array<QRect, 10> digits;
    QRect backspace;
    QRect enter;
    QRect edit;

    // The usual block: the 7 at `seven`, digit columns and rows `pitch` apart, 32×32 labels (the 0 64×32),
    // backspace and enter at the given corners (32×32 and 32×64), the edit box at `edit`.
    static KeypadLayout numberBlock(QPoint seven, int pitch, QPoint backspace, QPoint enter, QRect edit);
    // The same layout moved by `delta` (a keypad placed relative to its panel).
    KeypadLayout translated(QPoint delta) const;
};

// How one screen uses the keypad: its control names, its Enter rules, and what committing and closing do.
struct KeypadConfig
{
    // Control names: digit labels are digitPrefix + "0" … digitPrefix + "9" (`数字0`, or `数字标签0` on the egg,
    // dice and poker screens).
    QString digitPrefix = QStringLiteral("数字");
    QString backspaceName = QStringLiteral("数字回退");
    QString enterName = QStringLiteral("数字回车");
    QString editName = QStringLiteral("手机编辑框");

    KeypadLayout layout;
    // Pixel size of the edit box's font; its frame is part of the screen's picture, so the box itself has none.
    int editFontPixels = 22;
    // Optional picture the keypad shows under its labels (at backdropAt), for a host that has no stage sprite for
    // it. The game screens draw their keypad picture as a sprite and leave this null.
    QImage backdrop;
    QPoint backdropAt;

    // Keyboard Enter refuses a text that is neither empty nor 11 characters ("手机号不正确"). Off on the poker screen.
    bool enterKeyChecksLength = true;
    // An empty text is committed too (poker). Otherwise an empty entry only closes the keypad.
    bool commitsEmpty = false;
    // Whether the text is also cleared when the keypad closes (egg, dice, poker); the wheel leaves it standing until
    // the keypad is next shown. Showing the keypad always empties the box: it opens for a new winner.
    bool clearOnClose = true;

    // `CommitPhone`: records an accepted number (a winners-list row, or the poker ranking entry).
    std::function<void(const QString &phone)> commit;
    // What `CloseKeypad` does on this screen besides hiding the keypad (hide the prize label, destroy or hide the
    // sprite shown with the keypad).
    std::function<void()> onClose;

    // The screens' settings. The wheel's layout is the one of its win panel; the others set theirs.
    static KeypadConfig wheel();
    static KeypadConfig egg();
    static KeypadConfig dice();
    static KeypadConfig poker();
};

// The on-screen keypad and phone entry shared by the wheel, egg, dice and poker screens: ten digit labels,
// backspace, enter and the phone edit box, made as children of the host (the screen) with the configured names,
// hidden until show(). Digit labels append their digit and play its sound; the enter label and the keyboard Enter
// (Return or the keypad's Enter) in the edit box accept the number by the configured rules, commit it and close.
// A held Enter acts once: its auto-repeated presses are swallowed. Every other key goes to the edit box unchanged.
class Keypad : public QObject
{
    Q_OBJECT
public:
    Keypad(QWidget *host, KeypadConfig config, QObject *parent = nullptr);
    ~Keypad() override;

    // `ShowKeypad`: empties the edit box, shows the labels and the box, raises them above the host's other children
    // and gives the box the focus. A number abandoned by a screen's reset never reaches the next winner.
    void show();
    // `CloseKeypad`: hides the keypad, clears the edit box when clearOnClose, then runs the screen's onClose.
    void close();
    // Hides the controls without clearing or running onClose (a screen's reset for the next participant).
    void hide();
    bool isShown() const;

    // Moves every control to a new layout (a keypad placed relative to a panel) or only the edit box.
    void setLayout(const KeypadLayout &layout);
    void moveEdit(QPoint topLeft);
    // The edit box's font size (a screen shown scaled passes the scaled size).
    void setEditFontPixels(int pixels);

    // What the labels do, also for a screen's own shortcuts and for tests.
    void pressDigit(int digit);
    void pressBackspace();
    void pressEnter();
    // The keyboard Enter in the edit box.
    void enterKey();

    QString text() const;
    QLineEdit *edit() const { return m_edit; }
    KeypadKey *digitKey(int digit) const { return m_digits.at(digit); }
    KeypadKey *backspaceKey() const { return m_backspace; }
    KeypadKey *enterKeyLabel() const { return m_enter; }
    const KeypadConfig &config() const { return m_config; }

    // The sound of a digit label (a built-in WAV).
    static QString digitSound(int digit);

signals:
    // After commit ran with the accepted text.
    void committed(const QString &phone);
    // After close() (the keypad is hidden and onClose has run).
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void accept(bool checkLength);

    QWidget *m_host;
    KeypadConfig m_config;
    std::array<KeypadKey *, 10> m_digits{};
    KeypadKey *m_backspace = nullptr;
    KeypadKey *m_enter = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_backdrop = nullptr;
    SoundPlayer *m_sound = nullptr;
};
