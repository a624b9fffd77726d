/*
 * Drives the phone number keypad through its real child widgets, by mouse on the digit labels and
 * by keyboard in the edit box, for the wheel, egg, dice and poker configurations. Each test opens
 * a fresh host window with one configuration, whose commit and close callbacks are replaced by
 * ones that record into the fixture. What the keypad did is then read from those records, the edit
 * box, the recorded dialogs and the sound log. The four configurations share one key arrangement
 * but differ in control names, in what Enter accepts and in when the box is cleared.
 */
#include "TestEnv.h"

#include "draws/game/Keypad.h"
#include "draws/game/KeypadKey.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// Holds one keypad and its host window at a time, together with what its callbacks reported. A
// test that covers several configurations calls open again for each one.
class KeypadTest : public TestEnv
{
protected:
    // Takes the configuration by value, so the callbacks can be put in without changing the
    // caller's copy, which table-driven tests still read afterwards. The records start empty on
    // every call, so counts cover only the latest keypad. Widgets fetched before the call belong
    // to the old host and must not be used after it.
    void open(KeypadConfig config)
    {
        commits.clear();
        closes = 0;
        host = std::make_unique<QWidget>();
        host->resize(1024, 768);
        config.commit = [this](const QString &phone) { commits.append(phone); };
        config.onClose = [this] { ++closes; };
        keypad = new Keypad(host.get(), std::move(config));
        host->show();
        // A widget only reports keyboard focus when its window is the active one, so the focus
        // checks depend on the host being activated here.
        host->activateWindow();
        QApplication::setActiveWindow(host.get());
    }

    // Finds a control by its object name, and gives null when the configuration uses another name
    // for it.
    QWidget *control(const QString &name) const { return host->findChild<QWidget *>(name); }
    QLineEdit *edit() const { return keypad->edit(); }
    void click(const QString &name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    // Clicks one label per character, its name being the prefix followed by the digit. The default
    // prefix fits the wheel; the other three configurations need 数字标签, so that "5" clicks 数字标签5.
    void clickDigits(const QString &digits, const QString &prefix = QStringLiteral("数字"))
    {
        for (QChar c : digits)
            click(prefix + c);
    }

    std::unique_ptr<QWidget> host;
    Keypad *keypad = nullptr;
    // The numbers handed to the commit callback, in order; an empty string here is a commit of an
    // empty box, not a missing one.
    QStringList commits;
    // How often the close callback ran since the last open.
    int closes = 0;
};

TEST_F(KeypadTest, ControlsCarryEachScreensNamesAndFollowTheNumberBlock)
{
    struct Screen
    {
        const char *name;
        KeypadConfig config;
        QString digit, edit;
    };
    const Screen screens[] = {
        {"wheel", KeypadConfig::wheel(), QStringLiteral("数字"), QStringLiteral("手机编辑框")},
        {"egg", KeypadConfig::egg(), QStringLiteral("数字标签"), QStringLiteral("手机号编辑框")},
        {"dice", KeypadConfig::dice(), QStringLiteral("数字标签"), QStringLiteral("手机号编辑框")},
        {"poker", KeypadConfig::poker(), QStringLiteral("数字标签"), QStringLiteral("手机号编辑框")},
    };
    for (const Screen &s : screens) {
        open(s.config);
        // Only the digit labels and the edit box have names that vary by configuration; backspace
        // and enter are called the same everywhere.
        auto key = [&](int d) { return control(s.digit + QString::number(d))->geometry(); };
        const QRect back = control(QStringLiteral("数字回退"))->geometry();
        const QRect enter = control(QStringLiteral("数字回车"))->geometry();
        ASSERT_TRUE(host->findChild<QLineEdit *>(s.edit)) << s.name;
        for (int d = 1; d <= 9; ++d)
            EXPECT_EQ(key(d).size(), QSize(32, 32)) << s.name << d;
        EXPECT_EQ(key(0).size(), QSize(64, 32)) << s.name;
        EXPECT_EQ(back.size(), QSize(32, 32)) << s.name;
        EXPECT_EQ(enter.size(), QSize(32, 64)) << s.name;
        // The step from 7 to 8 serves as the measure for the rows as well. Keys are 32 wide, so a
        // pitch of 32 to 34 means that they never overlap and are at most 2 apart.
        const int pitch = key(8).left() - key(7).left();
        EXPECT_GE(pitch, 32) << s.name;
        EXPECT_LE(pitch, 34) << s.name;
        EXPECT_EQ(key(4).top() - key(7).top(), pitch) << s.name;
        EXPECT_EQ(key(1).top() - key(4).top(), pitch) << s.name;
        EXPECT_EQ(key(0).topLeft(), key(1).topLeft() + QPoint(0, pitch)) << s.name << ": 0 under 1 and 2";
        EXPECT_EQ(key(9).top(), key(7).top()) << s.name;
        // QRect::right() is the last column inside the rectangle, so being greater than it means
        // the two keys share no pixel.
        EXPECT_GT(back.left(), key(9).right()) << s.name << ": backspace right of the digits";
        EXPECT_LT(back.bottom(), key(7).top()) << s.name << ": backspace above the 7 8 9 row";
        EXPECT_GT(enter.left(), key(3).right()) << s.name;
        EXPECT_LE(std::abs(enter.top() - key(1).top()), 2) << s.name << ": enter beside the two lowest rows";
        EXPECT_FALSE(keypad->isShown()) << s.name;
        // isHidden reports the control's own state, so this holds because the keypad hid it and
        // not because of its parent.
        EXPECT_TRUE(control(s.digit + QStringLiteral("5"))->isHidden()) << s.name;
    }
}

TEST_F(KeypadTest, ShowRevealsTheControlsAndFocusesTheEditBox)
{
    open(KeypadConfig::wheel());
    keypad->show();
    for (int d = 0; d <= 9; ++d)
        EXPECT_TRUE(control(QStringLiteral("数字%1").arg(d))->isVisible());
    EXPECT_TRUE(control(QStringLiteral("数字回退"))->isVisible());
    EXPECT_TRUE(control(QStringLiteral("数字回车"))->isVisible());
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_TRUE(edit()->hasFocus());
    // A screen window takes the focus on a click; pressing the labels must still leave the keyboard in the box.
    host->setFocusPolicy(Qt::StrongFocus);
    click(QStringLiteral("数字7"));
    click(QStringLiteral("数字回退"));
    EXPECT_TRUE(edit()->hasFocus());
}

TEST_F(KeypadTest, DigitLabelsAppendAndSoundBackspaceRemovesTheLast)
{
    open(KeypadConfig::wheel());
    keypad->show();
    // This click also must not add to the sound log, which is compared in full below and holds the
    // four digits only.
    click(QStringLiteral("数字回退"));
    EXPECT_EQ(edit()->text(), QString()) << "backspace on an empty box leaves it empty";
    clickDigits(QStringLiteral("1380"));
    EXPECT_EQ(edit()->text(), QStringLiteral("1380"));
    // Each entry is the channel, a colon and the source; the source is a resource path that itself
    // starts with a colon, which gives the double one.
    EXPECT_EQ(sounds.log, (QStringList{QStringLiteral("effect::/sounds/keypad/digit1.wav"),
                                       QStringLiteral("effect::/sounds/keypad/digit3.wav"),
                                       QStringLiteral("effect::/sounds/keypad/digit8.wav"),
                                       QStringLiteral("effect::/sounds/keypad/digit0.wav")}));
    click(QStringLiteral("数字回退"));
    EXPECT_EQ(edit()->text(), QStringLiteral("138"));
    for (int d = 0; d <= 9; ++d)
        EXPECT_TRUE(QFile::exists(Keypad::digitSound(d))) << d;
}

TEST_F(KeypadTest, EnterRulesOfEachScreen)
{
    // The two ways to press Enter: a click on the enter label, or the Return key in the edit box.
    // They follow different rules on the same screen.
    enum Path { Label, Key };
    struct Case
    {
        const char *name;
        KeypadConfig config;
        Path path;
        QString text;
        bool commits;
        bool refused; // "手机号不正确" and the keypad stays open
    };
    const QString eleven = QStringLiteral("13800138000");
    const QString ten = QStringLiteral("1380013800");
    // For wheel, egg and dice the key demands eleven characters and refuses 10 or 12, while the
    // label takes shorter numbers. Only the length counts, as the eleven letters show. An empty
    // box on the wheel closes without a commit by either path, whereas poker has no length rule
    // and commits even an empty text.
    const Case cases[] = {
        {"wheel label 11", KeypadConfig::wheel(), Label, eleven, true, false},
        {"wheel key 11", KeypadConfig::wheel(), Key, eleven, true, false},
        {"wheel key 10", KeypadConfig::wheel(), Key, ten, false, true},
        {"wheel label 10", KeypadConfig::wheel(), Label, ten, true, false},
        {"wheel key empty", KeypadConfig::wheel(), Key, QString(), false, false},
        {"wheel label empty", KeypadConfig::wheel(), Label, QString(), false, false},
        {"egg key 12", KeypadConfig::egg(), Key, eleven + QStringLiteral("1"), false, true},
        {"egg key letters", KeypadConfig::egg(), Key, QStringLiteral("abcdefghijk"), true, false},
        {"dice key 10", KeypadConfig::dice(), Key, ten, false, true},
        {"dice label 3", KeypadConfig::dice(), Label, QStringLiteral("123"), true, false},
        {"poker key 3", KeypadConfig::poker(), Key, QStringLiteral("123"), true, false},
        {"poker label 3", KeypadConfig::poker(), Label, QStringLiteral("123"), true, false},
        {"poker key empty", KeypadConfig::poker(), Key, QString(), true, false},
        {"poker label empty", KeypadConfig::poker(), Label, QString(), true, false},
    };
    for (const Case &c : cases) {
        // Recorded messages would otherwise carry over from the previous row and spoil the count
        // of one.
        dialogs.clear();
        open(c.config);
        keypad->show();
        QTest::keyClicks(edit(), c.text);
        if (c.path == Label)
            click(c.config.enterName);
        else
            QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(commits, c.commits ? QStringList{c.text} : QStringList()) << c.name;
        // A refusal leaves the keypad open with the typed text intact, so it can be corrected. In
        // every other row it closes exactly once, whether or not something was committed.
        if (c.refused) {
            ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
            EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("手机号不正确"));
            EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误信息"));
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
            EXPECT_TRUE(keypad->isShown()) << c.name;
            EXPECT_EQ(edit()->text(), c.text) << c.name;
            EXPECT_EQ(closes, 0) << c.name;
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << c.name;
            EXPECT_FALSE(keypad->isShown()) << c.name;
            EXPECT_EQ(closes, 1) << c.name;
        }
    }
}

TEST_F(KeypadTest, AHeldEnterActsOnceOnEveryScreen)
{
    struct Case
    {
        const char *name;
        KeypadConfig config;
        QString text;
        // What the whole key hold may produce: one refusal for the ten-digit numbers, or one
        // commit for poker. If repeats were acted on, the ten extra events could raise these
        // counts.
        int messages, commits;
    };
    const Case cases[] = {
        {"wheel", KeypadConfig::wheel(), QStringLiteral("1380013800"), 1, 0},
        {"egg", KeypadConfig::egg(), QStringLiteral("1380013800"), 1, 0},
        {"dice", KeypadConfig::dice(), QStringLiteral("1380013800"), 1, 0},
        {"poker", KeypadConfig::poker(), QStringLiteral("138"), 0, 1},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        open(c.config);
        keypad->show();
        edit()->setText(c.text);
        // The first press, then what the keyboard repeats while the key stays down.
        QTest::keyPress(edit(), Qt::Key_Return);
        for (int i = 0; i < 10; ++i) {
            // The last argument marks the event as an auto-repeat, which is what sets it apart
            // from a new press. It is sent straight to the edit box, so it arrives even after
            // poker has closed its keypad.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(edit(), &repeat);
        }
        QTest::keyRelease(edit(), Qt::Key_Return);
        EXPECT_EQ(dialogs.messages.size(), c.messages) << c.name;
        EXPECT_EQ(commits.size(), c.commits) << c.name;
    }
}

TEST_F(KeypadTest, ThousandTypedDigitsAreRefusedByTheElevenCharacterRule)
{
    open(KeypadConfig::wheel());
    keypad->show();
    const QString digits(1000, QLatin1Char('7'));
    QTest::keyClicks(edit(), digits);
    QTest::keyClick(edit(), Qt::Key_Enter); // the number block's Enter
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("手机号不正确")});
    EXPECT_TRUE(commits.isEmpty());
    // The box keeps all 1000 characters, so the length is judged on Enter and not limited while
    // typing.
    EXPECT_EQ(edit()->text(), digits);
    // Correcting the number with backspace and the labels then goes through.
    edit()->setText(digits.left(12));
    click(QStringLiteral("数字回退"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(commits, QStringList{digits.left(11)});
}

TEST_F(KeypadTest, SameNumberTwiceGivesTwoCommitsAndEachScreenClearsWhenItSays)
{
    open(KeypadConfig::wheel());
    // Both rounds use one keypad. Since the box still holds the first number after closing, the
    // second round relies on show to empty it; otherwise the digits would be appended to the old
    // ones.
    for (int win = 0; win < 2; ++win) {
        keypad->show();
        EXPECT_EQ(edit()->text(), QString()) << "the wheel clears the box when the keypad is shown";
        clickDigits(QStringLiteral("13800138000"));
        click(QStringLiteral("数字回车"));
        EXPECT_EQ(edit()->text(), QStringLiteral("13800138000")) << "and not when it closes";
    }
    EXPECT_EQ(commits, (QStringList{QStringLiteral("13800138000"), QStringLiteral("13800138000")}));

    open(KeypadConfig::egg());
    keypad->show();
    clickDigits(QStringLiteral("139"), QStringLiteral("数字标签"));
    // Unlike the wheel, this configuration empties the box on closing, and close runs the callback
    // even though Enter was not pressed.
    keypad->close();
    EXPECT_EQ(edit()->text(), QString());
    EXPECT_EQ(closes, 1);
    keypad->show();
    clickDigits(QStringLiteral("5"), QStringLiteral("数字标签"));
    keypad->hide(); // a screen's reset: hidden, nothing run
    EXPECT_EQ(closes, 1);
    // If the abandoned text survived the hide and show, typing 7 would give "1397" instead of "7".
    for (const KeypadConfig &config : {KeypadConfig::egg(), KeypadConfig::dice(), KeypadConfig::poker()}) {
        open(config);
        keypad->show();
        clickDigits(QStringLiteral("139"), QStringLiteral("数字标签"));
        keypad->hide(); // abandoned by the reset
        keypad->show(); // the next winner
        EXPECT_EQ(edit()->text(), QString()) << "an abandoned number never reaches the next winner";
        clickDigits(QStringLiteral("7"), QStringLiteral("数字标签"));
        EXPECT_EQ(edit()->text(), QStringLiteral("7"));
    }
}

// The refusal stands clear of the phone box it is about, even where a centred box would cover it: the host here
// is sized so that its centre is the middle of the phone box.
TEST_F(KeypadTest, RefusalLeavesThePhoneBoxInSight)
{
    // Poker is left out because it accepts a number of any length and so has no refusal to place.
    for (const KeypadConfig &config : {KeypadConfig::wheel(), KeypadConfig::egg(), KeypadConfig::dice()}) {
        dialogs.clear();
        open(config);
        const QRect phone = config.layout.edit;
        // Doubling the middle of the phone box gives a host whose own centre falls on it. A box at
        // (401, 331) of 200 by 36 has its centre at (500, 348), which makes the host 1000 by 696.
        host->resize(2 * phone.center().x(), 2 * phone.center().y());
        keypad->show();
        QTest::keyClicks(edit(), QStringLiteral("1380013800"));
        QTest::keyClick(edit(), Qt::Key_Return);
        ASSERT_EQ(dialogs.messages.size(), 1);
        // The message box is a window of its own, so the area to keep clear is compared in global
        // coordinates and not in those of the host.
        const QRect onScreen(edit()->mapToGlobal(QPoint(0, 0)), edit()->size());
        EXPECT_EQ(dialogs.messages[0].keepClear, onScreen);
        // The dialogs only recorded the request, so a real message box is built from it here to
        // see where it would be placed.
        const std::unique_ptr<MessageBox> box = Dialogs::createMessageBox(host.get(), dialogs.messages[0]);
        box->show();
        QApplication::processEvents();
        // The frame geometry includes the title bar and borders, so these may not cover the phone
        // box either.
        EXPECT_FALSE(box->frameGeometry().intersects(onScreen));
        box->hide();
    }
}

} // namespace
