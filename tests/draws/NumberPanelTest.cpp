/*
 * Works the number draw's settings panel through its child widgets, found by object name, and
 * checks what the operator sees and what reaches the disk. A typical test chooses a participant
 * source, fills the boxes and clicks the generator through generate(), reads the list back with
 * listed(), then clicks confirm. A confirm that is accepted moves state->drawMode() from 0 to 1,
 * and for generated numbers it also writes phonenumauto.txt in the test's folder. Messages and
 * file choices go through the dialogs object, which records or answers them, so tests that expect
 * several rounds clear it in between.
 */
#include "NumberTestSupport.h"

#include "components/PictureButton.h"
#include "formats/Gbk.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QPointer>

namespace {

class NumberPanelTest : public NumberDrawFixture
{
protected:
    // The base set-up has to run first, as console is used straight after it. A widget inside a
    // window reports isVisible() only while that window is shown, hence the show().
    void SetUp() override
    {
        NumberDrawFixture::SetUp();
        console->show();
    }
    // Reads the rows from the view's model, so it works while the list box is hidden.
    QStringList listed()
    {
        auto *view = panel->findChild<QListView *>("号码式_抽奖列表框");
        QStringList items;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            items << view->model()->index(r, 0).data().toString();
        return items;
    }
    // Fills the three generator boxes and clicks once. The click runs its handler before
    // returning, so a small run can be checked on the next line. The callers choose 单选框6
    // (generated numbers) beforehand, as that choice starts a new list.
    void generate(const QString &prefix, const QString &smallest, const QString &largest)
    {
        box("号码式前缀编辑框")->setText(prefix);
        box("号码式小数编辑框")->setText(smallest);
        box("号码式大数编辑框")->setText(largest);
        button("生成抽奖号")->click();
    }
    // The raw bytes matter here: each code ends in CR LF, and a single zero byte closes the file.
    // Expected values are therefore built with an explicit length, for without it QByteArray would
    // stop at the zero byte.
    QByteArray autoFile() { return TextFile::readBytes(path("phonenumauto.txt")); }
    static QImage pictureOf(const char *file)
    {
        // Through a pixmap as the button holds it: a pixmap keeps premultiplied pixels, whose round trip
        // may move a half-transparent pixel by one step.
        const QPixmap picture(QStringLiteral(":/pictures/number/%1.png").arg(QString::fromUtf8(file)));
        // Without this check a misspelt picture name would give a null image, which equals the
        // null image of a button that has no picture.
        EXPECT_FALSE(picture.isNull()) << file;
        return shown(picture);
    }
    // QImage compares unequal when the formats differ, so both sides of a comparison are brought
    // to the same one.
    static QImage shown(const QPixmap &picture) { return picture.toImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST_F(NumberPanelTest, StartsWithTheFormDefaults)
{
    EXPECT_EQ(box("编辑框1")->text(), "咖啡");
    EXPECT_EQ(box("编辑框3")->text(), "奶茶");
    EXPECT_EQ(box("编辑框5")->text(), "纯净水");
    EXPECT_EQ(box("编辑框7")->text(), "扑克");
    for (const char *q : {"编辑框2", "编辑框4", "编辑框6", "编辑框8"})
        EXPECT_EQ(box(q)->text(), "2");
    EXPECT_EQ(box("编辑框9")->text(), "12");
    EXPECT_EQ(box("编辑框10")->text(), "18");
    EXPECT_TRUE(panel->autoDraw());
    EXPECT_FALSE(panel->voiceMuted());
    EXPECT_EQ(panel->participantSource(), 0);
    auto *autoButton = panel->findChild<PictureButton *>("开奖自动按钮");
    EXPECT_EQ(shown(autoButton->normalPicture()), pictureOf("auto_draw_zh"));
    EXPECT_EQ(shown(panel->findChild<PictureButton *>("生成抽奖号")->normalPicture()), pictureOf("generate_zh"));
    // The panel has not been shown yet, so isVisible() would be false whatever the list box's own
    // setting; isVisibleTo() asks whether it would appear along with the panel.
    EXPECT_FALSE(panel->findChild<QWidget *>("号码式_抽奖列表框")->isVisibleTo(panel));
    EXPECT_EQ(panel->findChild<QLabel *>("标签4")->text(), "正在生成......请勿其它操作!");
}

// At least one of the first three prizes needs a name, and all three quantities must be above
// zero, even for a prize without a name: the second case fails on the "0" beside an empty name. A
// quantity of 0.5 passes, while 0.00000001 counts as nothing.
TEST_F(NumberPanelTest, ConfirmChecksTheFirstThreePrizes)
{
    const struct
    {
        const char *names[4];
        const char *quantities[4];
        const char *message; // nullptr: accepted
    } cases[] = {
        {{"", "", "纯净水", "扑克"}, {"1", "1", "1", "2"}, nullptr},
        {{"", "", "纯净水", "扑克"}, {"1", "0", "1", "2"}, "奖品数量不能为空或负数"},
        {{"咖啡", "", "", ""}, {"0.5", "1", "1", ""}, nullptr},
        {{"咖啡", "奶茶", "纯净水", ""}, {"1", "1", "1", ""}, nullptr}, // the fourth prize is not looked at
        {{"", "", "", "扑克"}, {"1", "1", "1", "1"}, "奖品内容不能为空"},
        {{"咖啡", "", "", ""}, {"1", "abc", "1", "1"}, "奖品数量不能为空或负数"},
        {{"咖啡", "", "", ""}, {"1", "1", "-2", "1"}, "奖品数量不能为空或负数"},
        {{"咖啡", "", "", ""}, {"", "1", "1", "1"}, "奖品数量不能为空或负数"},
        {{"咖啡", "", "", ""}, {"1", "1", "0.00000001", "1"}, "奖品数量不能为空或负数"},
    };
    const char *names[] = {"编辑框1", "编辑框3", "编辑框5", "编辑框7"};
    for (const auto &c : cases) {
        // An accepted case leaves the mode at 1 and the panel hidden, so both are put back before
        // each case.
        state->setDrawMode(0);
        dialogs.clear();
        panel->show();
        for (int i = 0; i < 4; ++i)
            box(names[i])->setText(QString::fromUtf8(c.names[i]));
        setQuantities({c.quantities[0], c.quantities[1], c.quantities[2], c.quantities[3]});
        button("号码抽奖设置正确")->click();
        if (!c.message) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << c.quantities[1];
            EXPECT_EQ(state->drawMode(), 1);
            EXPECT_FALSE(panel->isVisible());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].title, "设置错误");
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(state->drawMode(), 0);
        EXPECT_TRUE(panel->isVisible()) << "a refused confirm leaves the panel as it was";
    }
}

TEST_F(NumberPanelTest, ConfirmSetsTheDrawTime)
{
    box("编辑框9")->setText("7");
    box("编辑框10")->setText("30");
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(panel->drawTimeText(), "07时30分");
    // An hour past the end of the day comes out as 23, and the minutes keep the 30 typed before.
    box("编辑框9")->setText("123");
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(panel->drawTimeText(), "23时30分");
}

TEST_F(NumberPanelTest, GeneratorUpperCasesThePrefixAndListsTheRange)
{
    button("单选框6")->click();
    // The blank after the prefix stays in the box, which becomes "AB ", but is left out of the
    // codes.
    generate("ab ", "8", "11");
    EXPECT_EQ(listed(), (QStringList{"AB8", "AB9", "AB10", "AB11"}));
    EXPECT_EQ(box("号码式前缀编辑框")->text(), "AB ");
    EXPECT_FALSE(panel->findChild<QLabel *>("标签4")->isVisible());

    button("清空抽奖号")->click();
    // Fractions are cut off at both ends: 1.9 to 3.2 gives 1 to 3, not 2 to 3.
    generate("", "1.9", "3.2");
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    generate("\u3000x\u3000", "1", "1"); // clicking again appends another run; duplicates allowed
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3", "X1"}));

    // In turn: reversed ends, a zero start, a missing start, a missing end, a negative start and a
    // start that is no number. The list keeps the 3 + 1 entries of the two runs above. Only the
    // first pair names its type, which settles the type of the rest.
    for (const auto &[smallest, largest] :
         {std::pair{"5", "3"}, {"0", "3"}, {"", "3"}, {"1", ""}, {"-1", "3"}, {"a", "3"}})
        generate("", smallest, largest);
    EXPECT_EQ(listed().size(), 4) << "an invalid range adds nothing";
}

TEST_F(NumberPanelTest, ConfirmWritesOnlyTheNumbersGeneratedSinceChoosingTheSource)
{
    button("单选框6")->click();
    generate("", "1", "3");
    // Clearing drops 1 to 3 from what confirm will write as well as from the list box.
    button("清空抽奖号")->click();
    generate("N", "9", "10");
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(autoFile(), QByteArray("N9\r\nN10\r\n\0", 10));
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(autoFile(), QByteArray("N9\r\nN10\r\n\0", 10)) << "confirming again writes the same file";

    // Choosing generated numbers again starts a new list; the items already listed stay in the box.
    button("单选框6")->click();
    EXPECT_EQ(listed(), (QStringList{"N9", "N10"}));
    generate("", "4", "4");
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(autoFile(), QByteArray("4\r\n\0", 4));
}

TEST_F(NumberPanelTest, AnEmptyListLeavesAnEarlierFileAlone)
{
    TextFile::writeBytes(path("phonenumauto.txt"), QByteArray("old\r\n\0", 6));
    button("单选框6")->click();
    // With nothing generated the confirm is still accepted and the mode changes; only the writing
    // is left out.
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(autoFile(), QByteArray("old\r\n\0", 6));
    EXPECT_EQ(state->drawMode(), 1);
}

TEST_F(NumberPanelTest, AFailedWriteOfTheCodesLeavesTheModeAndThePanelAsTheyWere)
{
    // A folder in the file's place can never be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("phonenumauto.txt"));
    panel->show();
    button("单选框6")->click();
    generate("", "1", "3");
    // An hour is typed so that the empty drawTimeText() below shows that a failed confirm does not
    // apply the time either.
    box("编辑框9")->setText("9");
    button("号码抽奖设置正确")->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "无法写入抽奖号码文件“phonenumauto.txt”！");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->drawTimeText().isEmpty());
    // QDir::Files leaves out folders, so the folder standing in the file's place does not count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "no temporary file is left behind";

    // Once the file can be written, the same confirm goes through.
    ASSERT_TRUE(QDir(dir.path()).rmdir("phonenumauto.txt"));
    // Nothing is generated again: the codes 1 to 3 outlived the failed attempt.
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(state->drawMode(), 1);
    EXPECT_EQ(autoFile(), QByteArray("1\r\n2\r\n3\r\n\0", 10));
}

TEST_F(NumberPanelTest, ALargeListIsWrittenWithTheConsoleAnsweringAndAClosedConsoleLeavesNoHalfFile)
{
    // The pass that closes the console must come last, because it deletes the panel.
    for (const bool closeMidWay : {false, true}) {
        SCOPED_TRACE(closeMidWay ? "console closed while writing" : "written to the end");
        TextFile::writeBytes(path("phonenumauto.txt"), QByteArray("old\r\n\0", 6));
        state->setDrawMode(0);
        button("单选框6")->click();
        generate("138", "10000000", "12999999");
        // Becomes null if the panel is deleted, which shows after the wait that the panel outlived
        // the writing.
        QPointer<NumberPanel> watched(panel);
        // Ticks of the console's event loop while the list is written.
        int turns = 0;
        QTimer console;
        QObject::connect(&console, &QTimer::timeout, [&] { ++turns; });
        console.start(0);
        button("号码抽奖设置正确")->click();
        ASSERT_TRUE(panel->isBusy()) << "three million codes take more than one piece";
        EXPECT_EQ(state->drawMode(), 0);
        // Clicks meanwhile are refused, not queued.
        button("号码抽奖设置正确")->click();
        generate("X", "1", "1");
        if (closeMidWay) {
            // Waits for a few ticks so that the deletion falls in the middle of the writing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return turns >= 3; }, 10000));
            delete panel;
            panel = nullptr;
            // Lets the event loop run on, so that anything still queued for the deleted panel
            // would show itself here.
            QTest::qWait(20);
            EXPECT_EQ(TextFile::readBytes(path("phonenumauto.txt")), QByteArray("old\r\n\0", 6));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"phonenumauto.txt"})
                << "no half-written file is left";
            EXPECT_EQ(state->drawMode(), 0);
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isBusy(); }, 60000));
        EXPECT_GE(turns, 3) << "the console was served between the pieces";
        EXPECT_EQ(state->drawMode(), 1);
        const QByteArray file = autoFile();
        // 10000000 to 12999999 is 3,000,000 codes of 3 + 8 digits plus CR LF, 13 bytes each, and
        // the closing zero byte: 39,000,001 in all. An X1 let in by the refused click would change
        // both the size and the end.
        EXPECT_EQ(file.size(), 3000000LL * 13 + 1);
        EXPECT_TRUE(file.startsWith("13810000000\r\n13810000001\r\n"));
        EXPECT_TRUE(file.endsWith(QByteArray("13812999999\r\n\0", 14)));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"phonenumauto.txt"});
        ASSERT_TRUE(watched);
        panel->show();
        button("单选框6")->click();
    }
}

TEST_F(NumberPanelTest, ARangeOfMoreThanTenMillionCodesIsRefusedBeforeAnythingIsWritten)
{
    button("单选框6")->click();
    generate("", "1", "2147483647");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, NumberPanel::tooManyCodesText());
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(panel->generatedNumbers().count(), 0);

    // Ten million in all is allowed, one more is not, also over several runs.
    dialogs.clear();
    // 9,999,999 codes, to which the next run adds the one that reaches the limit exactly. The
    // limit applies to the total, so the single code of the third run is refused.
    generate("A", "1", "9999999");
    generate("B", "1", "1");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(panel->generatedNumbers().count(), 10000000);
    generate("C", "1", "1");
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(panel->generatedNumbers().count(), 10000000);
    EXPECT_FALSE(QFile::exists(path("phonenumauto.txt")));
}

TEST_F(NumberPanelTest, SourceChoicesShowAndHideTheGenerator)
{
    panel->show();
    // Filled in beforehand to show that choosing 单选框5 empties the generator's boxes.
    box("号码式前缀编辑框")->setText("A");
    box("号码式小数编辑框")->setText("1");
    box("号码式大数编辑框")->setText("2");
    button("单选框5")->click();
    EXPECT_EQ(panel->participantSource(), 1);
    EXPECT_TRUE(panel->findChild<QLabel *>("屏蔽图片")->isVisible());
    EXPECT_FALSE(panel->findChild<QGroupBox *>("分组框7")->isVisible());
    EXPECT_FALSE(panel->findChild<QWidget *>("号码式_抽奖列表框")->isVisible());
    EXPECT_TRUE(box("号码式前缀编辑框")->text().isEmpty());
    EXPECT_TRUE(box("号码式小数编辑框")->text().isEmpty());

    // The cover says where the numbers come from: typed in on the screen, or phones signing in.
    auto *cover = panel->findChild<QLabel *>("屏蔽图片");
    // Brings the resource to the format of the cover's own image, as images of different formats
    // never compare equal.
    auto coverIs = [&](const char *picture) {
        return cover->pixmap().toImage() ==
               QImage(QString::fromUtf8(picture)).convertToFormat(cover->pixmap().toImage().format());
    };
    EXPECT_TRUE(coverIs(":/pictures/number/cover_zh.png"));
    button("手机签到单选框")->click();
    EXPECT_TRUE(cover->isVisible());
    EXPECT_TRUE(coverIs(":/pictures/number/cover_phone_zh.png"));
    // Language 2 is English and 1 Chinese. The cover depends on both source and language, and
    // follows a change of either at once.
    state->setUiLanguage(2);
    EXPECT_TRUE(coverIs(":/pictures/number/cover_phone_en.png"));
    button("单选框5")->click();
    EXPECT_TRUE(coverIs(":/pictures/number/cover_en.png"));
    state->setUiLanguage(1);
    EXPECT_TRUE(coverIs(":/pictures/number/cover_zh.png"));

    button("单选框6")->click();
    EXPECT_EQ(panel->participantSource(), 2);
    EXPECT_TRUE(panel->findChild<QGroupBox *>("分组框7")->isVisible());
    EXPECT_FALSE(panel->findChild<QLabel *>("屏蔽图片")->isVisible());
    EXPECT_EQ(button("生成抽奖号")->toolTip(), "点击自动生成选号,可重复操作.");
    EXPECT_EQ(button("清空抽奖号")->toolTip(), "清空已有的选号.");
    EXPECT_EQ(button("显示抽奖号")->toolTip(), "显示已经生成的选号内容.");

    // Import: the chosen path, or nothing when cancelled; the generator stays as it is.
    dialogs.queueFiles({"/data/名单.txt"});
    button("单选框7")->click();
    EXPECT_EQ(panel->participantSource(), 3);
    EXPECT_EQ(panel->importFile(), "/data/名单.txt");
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_TRUE(dialogs.fileRequests[0].filter.contains("*.txt"));
    EXPECT_TRUE(panel->findChild<QGroupBox *>("分组框7")->isVisible());
    // The one queued path has been used up, so this second request counts as cancelled and the
    // earlier path is dropped.
    button("单选框7")->click();
    EXPECT_TRUE(panel->importFile().isEmpty());
}

TEST_F(NumberPanelTest, TogglesFlipTheirFlagsAndPictures)
{
    auto *autoButton = panel->findChild<PictureButton *>("开奖自动按钮");
    auto *voiceButton = panel->findChild<PictureButton *>("语音自动按钮");
    auto *showButton = panel->findChild<PictureButton *>("显示抽奖号");
    panel->show();
    autoButton->click();
    EXPECT_FALSE(panel->autoDraw());
    EXPECT_EQ(shown(autoButton->normalPicture()), pictureOf("manual_draw_zh"));
    autoButton->click();
    EXPECT_TRUE(panel->autoDraw());

    voiceButton->click();
    EXPECT_TRUE(panel->voiceMuted());
    EXPECT_EQ(shown(voiceButton->normalPicture()), pictureOf("voice_off_zh"));

    showButton->click();
    EXPECT_TRUE(panel->findChild<QWidget *>("号码式_抽奖列表框")->isVisible());
    EXPECT_EQ(shown(showButton->normalPicture()), pictureOf("hide_zh"));
    EXPECT_EQ(shown(showButton->hotPicture()), pictureOf("hide_hot_zh"));

    // A language switch puts the button back to "show" in the new language without touching the list.
    state->setUiLanguage(2);
    EXPECT_EQ(shown(showButton->normalPicture()), pictureOf("show_en"));
    EXPECT_TRUE(panel->findChild<QWidget *>("号码式_抽奖列表框")->isVisible());
    EXPECT_EQ(shown(voiceButton->normalPicture()), pictureOf("voice_off_en"));
    // The list is still visible although the button reads "show". The click follows the button,
    // not the list: the list stays visible and the button turns to "hide".
    showButton->click();
    EXPECT_TRUE(panel->findChild<QWidget *>("号码式_抽奖列表框")->isVisible());
    EXPECT_EQ(shown(showButton->normalPicture()), pictureOf("hide_en"));
}

} // namespace
