#include "SoundFiles.h"
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/ColumnCaption.h"
#include "media/VoicePage.h"
#include "media/VoiceTimePanel.h"
#include "formats/IniFile.h"
#include "platform/TimeScale.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

namespace {

// Fixture with a voice folder, a fixed clock and helpers that act on the console as a user would.
// The helpers that assert are void functions: a failed assertion leaves the helper, not the test
// that called it.
class VoicePageTest : public TestEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("语音")));
        voiceDir = path(QStringLiteral("语音"));
        // Half past eight, so the times that most tests schedule from nine onwards are still
        // ahead.
        Clock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
    }

    void TearDown() override
    {
        TimeScale::setFactor(0.0);
        TestEnv::TearDown();
    }

    // The clock and any sound files should be set up before this where the test depends on them.
    // The page is found by type and belongs to the console.
    void start()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        page = console->findChild<VoicePage *>();
        ASSERT_NE(page, nullptr);
    }

    // The content is a dummy, so the length has to come from the recorder, which looks it up by
    // file name. A length of -1 stands for a file that cannot be measured.
    void addSound(const QString &name, int lengthMs = 3000)
    {
        QFile f(QDir(voiceDir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sound");
        sounds.lengthByName.insert(name, lengthMs);
    }

    template <class T> T *child(const QString &name) { return console->findChild<T *>(name); }

    void click(const QString &name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }

    // Writes the folder to the settings file and to the running state, then opens the head. The
    // click starts the listing, so the folder must be known before it, and the rows can be relied
    // on only after settle().
    void openVoicePage()
    {
        IniFile::write(state->settingsFile(), QStringLiteral("语音目录"), QStringLiteral("目录"), voiceDir);
        state->setVoiceDirectory(voiceDir);
        click(QStringLiteral("导航头3"));
        settle();
    }

    // Lets the page's sequences (a listing, a voice) run to their end.
    void settle()
    {
        // Spins the event loop until the page is idle and fails after five seconds. A voice that
        // has been told not to end by itself would keep it waiting.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->isBusy(); }, 5000));
    }

    QStringList column(QTreeWidget *list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    // The x is counted from the edge of the list and converted to the viewport, which is where the
    // mouse events go. It selects the column: in the playlist 40 and 100 hit the name, 300 hits
    // the time.
    void doubleClick(QTreeWidget *list, int row, int x)
    {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        const QPoint at(x - list->viewport()->x(), r.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Picks the folder file into the playlist and times its new last row through the time panel.
    void schedule(const QString &file, const QDate &date, int hour, int minute, int interval = 0, int plays = 0)
    {
        // Leaves the playlist one row longer even if the time is refused, since the row is added
        // before the panel opens.
        QTreeWidget *files = page->folderList();
        // indexOf gives -1 for a file that is not listed, and the assertion stops here before that
        // is used as a row.
        const int fileRow = column(files, 0).indexOf(file);
        ASSERT_GE(fileRow, 0) << file.toStdString();
        doubleClick(files, fileRow, 40);
        QTreeWidget *playlist = page->playlist();
        doubleClick(playlist, playlist->topLevelItemCount() - 1, 300);
        VoiceTimePanel *panel = page->timePanel();
        ASSERT_TRUE(panel->isVisible());
        panel->findChild<QDateEdit *>(QStringLiteral("日期框1"))->setDate(date);
        // The boxes start at 0, so the index equals the hour or the minute.
        panel->findChild<QComboBox *>(QStringLiteral("小时组合框"))->setCurrentIndex(hour);
        panel->findChild<QComboBox *>(QStringLiteral("分钟组合框"))->setCurrentIndex(minute);
        // With plays left at 0 the panel stays in its single mode. Otherwise the mode button is
        // pressed first to bring up the fields for the interval and the number of plays.
        if (plays > 0) {
            QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("智能多排")), Qt::LeftButton);
            panel->findChild<QLineEdit *>(QStringLiteral("编辑框84"))->setText(QString::number(interval));
            panel->findChild<QLineEdit *>(QStringLiteral("编辑框85"))->setText(QString::number(plays));
        }
        // Confirms the entry. On success the panel closes; on a refusal it stays open, which
        // callers check.
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("按钮3")), Qt::LeftButton);
    }

    // Moves the clock and runs one tick directly instead of waiting for the timer, then lets a
    // started voice finish.
    void tickAt(int hour, int minute, int second = 0, const QDate &date = QDate(2026, 12, 15))
    {
        Clock::setNow(QDateTime(date, QTime(hour, minute, second)));
        page->onScheduleTick();
        settle();
    }

    // Picks the voice starts out of a log that holds other sound events too.
    QStringList voicesPlayed() const { return sounds.log.filter(QStringLiteral("voice:")); }
    QString voice(const QString &file) const { return QStringLiteral("voice:") + voiceDir + QLatin1Char('/') + file; }

    QString voiceDir;
    // Comes before the console so that it is destroyed after it; the console refers to it.
    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
    VoicePage *page = nullptr;
};

// The same day that SetUp puts on the clock.
const QDate kToday(2026, 12, 15);

// "↑双击试听语音↑" stands under the name column and "↑双击设置时间↑" under the time column, in both languages and
// after a column is widened.
TEST_F(VoicePageTest, EachArrowOfTheHintPointsAtItsColumn)
{
    start();
    openVoicePage();
    auto *hint = child<ColumnCaption>(QStringLiteral("透明标签21"));
    auto *list = child<QTreeWidget>(QStringLiteral("超级列表框2"));
    ASSERT_NE(hint, nullptr);
    const auto check = [&](const char *when) {
        ASSERT_EQ(ColumnCaption::columnWords(hint->text()).size(), 2) << when;
        const QList<int> cells = hint->columns();
        ASSERT_EQ(cells.size(), 2) << when;
        for (int c = 0; c < 2; ++c) {
            const int left = list->viewport()->mapTo(page, QPoint(list->header()->sectionViewportPosition(c), 0)).x();
            const int columnCentre = left + list->columnWidth(c) / 2;
            const int right = c + 1 < cells.size() ? cells[c + 1] : hint->width();
            const int hintCentre = hint->mapTo(page, QPoint((cells[c] + right) / 2, 0)).x();
            EXPECT_LE(std::abs(columnCentre - hintCentre), 12) << when << " column " << c;
        }
    };
    check("at first");
    list->setColumnWidth(0, 150);
    check("after widening");
    page->setLanguage(2);
    check("in English");
}

TEST_F(VoicePageTest, WithoutAFolderTheHeadOffersTheFolderButtonAndTheChoiceIsStored)
{
    start();
    click(QStringLiteral("导航头3"));
    auto *button = child<QWidget>(QStringLiteral("打开语音文件夹按钮"));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(page->folderList()->topLevelItemCount(), 0);

    // The lengths try out the display: 125000 ms becomes 2m5s, 45500 ms loses its half second and
    // becomes 45s, and 999 ms is under one second, so that file is not listed.
    addSound(QStringLiteral("欢迎光临.mp3"), 125000);
    addSound(QStringLiteral("短.wav"), 999);
    addSound(QStringLiteral("开奖.ogg"), 45500);
    // A subfolder must not turn up as a row.
    ASSERT_TRUE(QDir(voiceDir).mkdir(QStringLiteral("子目录")));
    // The answer has to be queued before the click, because the dialog is answered while the click
    // is being handled.
    dialogs.queueFiles({voiceDir});
    QTest::mouseClick(button, Qt::LeftButton);
    settle();

    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("选定语音文件所在目录"));
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(state->voiceDirectory(), voiceDir);
    EXPECT_EQ(IniFile::read(state->settingsFile(), QStringLiteral("语音目录"), QStringLiteral("目录")), voiceDir);
    QStringList rows;
    for (int i = 0; i < page->folderList()->topLevelItemCount(); ++i)
        rows << page->folderList()->topLevelItem(i)->text(0) + QLatin1Char('=') +
                    page->folderList()->topLevelItem(i)->text(1);
    // The order in which the folder is listed is not part of this check.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("开奖.ogg=45s"), QStringLiteral("欢迎光临.mp3=2m5s")}));
}

TEST_F(VoicePageTest, MpegAndWavFilesAreMeasuredFromTheirHeaders)
{
    // Whatever the mixer would say, the lengths come from the files' own headers.
    sounds.reportedLength = 5000;
    // Writes real headers, unlike addSound(), and registers no length with the recorder.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile f(QDir(voiceDir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // 65.3 seconds shows as 1m5s.
    write(QStringLiteral("开场.mp3"), SoundFiles::silentMp3(2500)); // 65.3 s
    // 800 ms is under a second, so this file is missing from the expected rows although the
    // recorder would report five seconds.
    write(QStringLiteral("提示音.wav"), SoundFiles::silentWav(800));
    write(QStringLiteral("倒数.wav"), SoundFiles::silentWav(3500));
    start();
    openVoicePage();
    QStringList rows;
    for (int i = 0; i < page->folderList()->topLevelItemCount(); ++i)
        rows << page->folderList()->topLevelItem(i)->text(0) + QLatin1Char('=') +
                    page->folderList()->topLevelItem(i)->text(1);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("倒数.wav=3s"), QStringLiteral("开场.mp3=1m5s")}));
}

TEST_F(VoicePageTest, CancelledBrowserKeepsTheFolderAndAFolderWithoutSoundsKeepsTheButton)
{
    start();
    click(QStringLiteral("导航头3"));
    settle();
    // No answer was queued, so the folder dialog counts as cancelled.
    QTest::mouseClick(child<QWidget>(QStringLiteral("打开语音文件夹按钮")), Qt::LeftButton);
    EXPECT_TRUE(state->voiceDirectory().isEmpty());
    EXPECT_TRUE(child<QWidget>(QStringLiteral("打开语音文件夹按钮"))->isVisible());

    // Not a sound, so the folder yields no rows and the button has to stay for another try.
    addSound(QStringLiteral("notes.txt"), -1);
    openVoicePage();
    EXPECT_EQ(page->folderList()->topLevelItemCount(), 0);
    EXPECT_TRUE(child<QWidget>(QStringLiteral("打开语音文件夹按钮"))->isVisible());
}

TEST_F(VoicePageTest, RepeatedModeMakesNineAndTenAndTwentyPastAndTheScheduleRunsThem)
{
    addSound(QStringLiteral("提醒.mp3"));
    start();
    openVoicePage();
    // Three plays ten minutes apart: the chosen row gets 9:00 and two copies are added for 9:10
    // and 9:20.
    schedule(QStringLiteral("提醒.mp3"), kToday, 9, 0, 10, 3);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(page->timePanel()->isVisible());
    EXPECT_EQ(column(page->playlist(), 1),
              (QStringList{QStringLiteral("2026年12月15日9时0分"), QStringLiteral("2026年12月15日9时10分"),
                           QStringLiteral("2026年12月15日9时20分")}));
    EXPECT_EQ(column(page->playlist(), 0), QStringList(3, QStringLiteral("提醒.mp3")));

    click(QStringLiteral("图形按钮6"));
    EXPECT_TRUE(page->scheduleActive());
    EXPECT_TRUE(child<QTimer>(QStringLiteral("时钟2"))->isActive());

    // 9:00 is missed: when 9:10 fires, 9:00 leaves unplayed.
    tickAt(9, 5);
    EXPECT_TRUE(voicesPlayed().isEmpty());
    // Forty-two seconds past still counts as 9:10: entries are matched by the minute.
    tickAt(9, 10, 42);
    EXPECT_EQ(voicesPlayed(), QStringList{voice(QStringLiteral("提醒.mp3"))});
    EXPECT_EQ(column(page->playlist(), 1), QStringList{QStringLiteral("2026年12月15日9时20分")});
    EXPECT_TRUE(child<QTimer>(QStringLiteral("时钟2"))->isActive());

    // The last entry empties the playlist, and that ends the schedule and its timer without a
    // press of stop.
    tickAt(9, 20, 59);
    EXPECT_EQ(voicesPlayed().size(), 2);
    EXPECT_EQ(page->playlist()->topLevelItemCount(), 0);
    EXPECT_FALSE(page->scheduleActive());
    EXPECT_FALSE(child<QTimer>(QStringLiteral("时钟2"))->isActive());
}

TEST_F(VoicePageTest, TimePanelRefusesDuplicatesAndBadRepeatsWithOneMessage)
{
    addSound(QStringLiteral("a.mp3"));
    addSound(QStringLiteral("b.mp3"));
    start();
    openVoicePage();
    schedule(QStringLiteral("a.mp3"), kToday, 9, 10);
    // Same file, same minute. The new row stays in the playlist without a time, and the panel
    // remains open so another can be chosen.
    schedule(QStringLiteral("a.mp3"), kToday, 9, 10);
    ASSERT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("已有文件,请重置时间")});
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("信息："));
    EXPECT_TRUE(page->timePanel()->isVisible());
    EXPECT_EQ(column(page->playlist(), 1).last(), QString());

    // Copies that meet 9:10 and 9:20 are skipped with one message; the others stay.
    dialogs.clear();
    schedule(QStringLiteral("b.mp3"), kToday, 9, 20);
    // The times would be 9:00, 9:10, 9:20 and 9:30. 9:10 belongs to a.mp3 and 9:20 to the earlier
    // b.mp3 row, so a taken minute counts whichever file holds it. 9:00 goes to the new row and
    // 9:30 to one copy, and the two clashes share a single message.
    schedule(QStringLiteral("b.mp3"), kToday, 9, 0, 10, 4);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("已有文件,请重置时间")});
    EXPECT_EQ(column(page->playlist(), 1),
              (QStringList{QStringLiteral("2026年12月15日9时10分"), QString(), QStringLiteral("2026年12月15日9时20分"),
                           QStringLiteral("2026年12月15日9时0分"), QStringLiteral("2026年12月15日9时30分")}));

    // An interval of 0 would put the three plays on the same minute; the second pair is refused
    // for its number of plays.
    for (const auto &[interval, plays] : {std::pair{0, 3}, std::pair{5, 1441}}) {
        dialogs.clear();
        const int rows = page->playlist()->topLevelItemCount();
        schedule(QStringLiteral("a.mp3"), kToday, 10, 0, interval, plays);
        ASSERT_EQ(dialogs.messages.size(), 1) << interval << " " << plays;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("设置错误"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        // The one extra row is the one schedule() picked from the folder. It has no time, so the
        // refusal made no copies and set nothing.
        EXPECT_EQ(page->playlist()->topLevelItemCount(), rows + 1);
        EXPECT_EQ(column(page->playlist(), 1).last(), QString());
        EXPECT_TRUE(page->timePanel()->isVisible());
    }
}

TEST_F(VoicePageTest, StartDropsUntimedRowsSortsAndRefusesAnEmptyPlaylist)
{
    addSound(QStringLiteral("a.mp3"));
    start();
    openVoicePage();
    // Nothing is in the playlist yet, so the start is refused with a message.
    click(QStringLiteral("图形按钮6"));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("播放时间未确认,无法运行")});
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("操作提示"));
    EXPECT_FALSE(page->scheduleActive());

    schedule(QStringLiteral("a.mp3"), kToday, 14, 0);
    // Adds a row that is given no time. The next schedule() adds a row of its own below it, so
    // this one is still untimed when start is pressed.
    doubleClick(page->folderList(), 0, 40);
    schedule(QStringLiteral("a.mp3"), kToday, 9, 30);
    // A time in the past is accepted and sorts to the top. Pressing start orders the rows but does
    // not remove what is overdue.
    schedule(QStringLiteral("a.mp3"), kToday.addDays(-1), 23, 0);
    dialogs.clear();
    click(QStringLiteral("图形按钮6"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(column(page->playlist(), 1),
              (QStringList{QStringLiteral("2026年12月14日23时0分"), QStringLiteral("2026年12月15日9时30分"),
                           QStringLiteral("2026年12月15日14时0分")}));
}

TEST_F(VoicePageTest, TheScheduleRunsOnOutOfSightWhileItsAnimationRestsThere)
{
    addSound(QStringLiteral("a.mp3"));
    start();
    openVoicePage();
    schedule(QStringLiteral("a.mp3"), kToday, 9, 30);
    click(QStringLiteral("图形按钮6"));
    auto *tick = child<QTimer>(QStringLiteral("时钟2"));
    // The animation runs on a timer inside its own widget, apart from the schedule's timer.
    auto *animation = child<QWidget>(QStringLiteral("图片框15"))->findChild<QTimer *>();
    ASSERT_TRUE(tick && animation);
    // First the schedule, then the animation, read afresh at each call.
    const auto runs = [&] { return std::pair{tick->isActive(), animation->isActive()}; };
    EXPECT_EQ(runs(), std::pair(true, true));
    // Another page on view: nobody sees the animation, and the console is not woken for it.
    for (const char *head : {"导航头1", "导航头2", "导航头4"}) {
        click(QString::fromUtf8(head));
        EXPECT_EQ(runs(), std::pair(true, false)) << head;
    }
    // This was the last entry, so the schedule ends here, and a new one has to be set up and
    // started below.
    tickAt(9, 30);
    EXPECT_EQ(voicesPlayed(), QStringList{voice(QStringLiteral("a.mp3"))}) << "the voice is due out of sight too";
    click(QStringLiteral("导航头3"));
    settle(); // the folder is listed anew
    schedule(QStringLiteral("a.mp3"), kToday, 9, 40);
    click(QStringLiteral("图形按钮6"));
    EXPECT_EQ(runs(), std::pair(true, true));
    // Stop halts both timers even though an entry is still waiting.
    click(QStringLiteral("图形按钮7"));
    EXPECT_EQ(runs(), std::pair(false, false));
}

TEST_F(VoicePageTest, EntriesOfAnotherDayAndRowsAddedLaterInTheFutureStay)
{
    addSound(QStringLiteral("a.mp3"));
    addSound(QStringLiteral("b.mp3"));
    start();
    openVoicePage();
    // The same hour and minute as the first tick below but a day later, so a check of the time
    // alone would play it too early.
    schedule(QStringLiteral("a.mp3"), kToday.addDays(1), 9, 0);
    schedule(QStringLiteral("a.mp3"), kToday, 9, 30);
    click(QStringLiteral("图形按钮6"));
    // Added after the start: below the sorted rows, not sorted in.
    schedule(QStringLiteral("b.mp3"), kToday, 9, 10);

    tickAt(9, 0);
    EXPECT_TRUE(voicesPlayed().isEmpty());
    // The 9:10 row is the lowest, under 9:30 and tomorrow's 9:00. Firing it must not clear the
    // rows above it, because they are still to come; compare the missed 9:00 in the repeated test.
    tickAt(9, 10);
    EXPECT_EQ(voicesPlayed(), QStringList{voice(QStringLiteral("b.mp3"))});
    EXPECT_EQ(column(page->playlist(), 1),
              (QStringList{QStringLiteral("2026年12月15日9时30分"), QStringLiteral("2026年12月16日9时0分")}));
}

TEST_F(VoicePageTest, AFileThatCannotBePlayedDoesNotBlockTheNextEntry)
{
    addSound(QStringLiteral("gone.mp3"));
    addSound(QStringLiteral("next.mp3"));
    start();
    openVoicePage();
    schedule(QStringLiteral("gone.mp3"), kToday, 9, 0);
    schedule(QStringLiteral("next.mp3"), kToday, 9, 1);
    click(QStringLiteral("图形按钮6"));
    // Removed after it was scheduled, so the playlist still names a file that is gone when its
    // time comes.
    ASSERT_TRUE(QFile::remove(QDir(voiceDir).filePath(QStringLiteral("gone.mp3"))));

    tickAt(9, 0);
    EXPECT_TRUE(voicesPlayed().isEmpty());
    // The failed entry must leave the timer running, or the one at 9:01 would not be reached.
    EXPECT_TRUE(child<QTimer>(QStringLiteral("时钟2"))->isActive());
    tickAt(9, 1);
    EXPECT_EQ(voicesPlayed(), QStringList{voice(QStringLiteral("next.mp3"))});
}

// Covers the three ways a scheduled voice can end: the mixer reports its end, a preview takes over
// the channel, or stop is pressed. After the first two the schedule carries on; after stop it does
// not.
TEST_F(VoicePageTest, AVoiceSpeaksUntilTheMixerSaysItEndedOrStopOrAPreviewTakesIt)
{
    addSound(QStringLiteral("a.mp3"), 60000);
    addSound(QStringLiteral("b.mp3"), 60000);
    start();
    openVoicePage();
    schedule(QStringLiteral("a.mp3"), kToday, 9, 0);
    schedule(QStringLiteral("a.mp3"), kToday, 9, 1);
    schedule(QStringLiteral("a.mp3"), kToday, 9, 2);
    click(QStringLiteral("图形按钮6"));
    // Voices now play until the test ends them, whatever time passes.
    sounds.setEndsAtOnce(SoundChannel::Announcement, false);
    // Asks the recorder anew at each call, so the list follows voices as they start and end.
    auto speaking = [this] { return sounds.playing(SoundChannel::Announcement); };

    Clock::setNow(QDateTime(kToday, QTime(9, 0)));
    // Called directly and not through tickAt(), whose settle() would wait for a voice that does
    // not end by itself.
    page->onScheduleTick();
    // Starting the voice takes a few turns of the event loop.
    QTest::qWait(20);
    ASSERT_EQ(speaking().size(), 1);
    EXPECT_TRUE(page->isPlaying());
    // The schedule's timer rests while its own voice is speaking.
    EXPECT_FALSE(child<QTimer>(QStringLiteral("时钟2"))->isActive());
    // The end comes from the mixer; then the tick runs again.
    sounds.finish(speaking().first().id);
    settle();
    EXPECT_FALSE(page->isPlaying());
    EXPECT_TRUE(child<QTimer>(QStringLiteral("时钟2"))->isActive());

    // A preview takes the announcement: the scheduled voice ends and the schedule goes on.
    Clock::setNow(QDateTime(kToday, QTime(9, 1)));
    page->onScheduleTick();
    QTest::qWait(20);
    EXPECT_TRUE(page->isPlaying());
    // A double click on the name column starts a preview of the first remaining row, which is the
    // 9:02 entry.
    doubleClick(page->playlist(), 0, 40);
    // The page counts as idle here although the preview is still speaking, so settle() waits for
    // the scheduled voice alone.
    settle();
    EXPECT_EQ(speaking().size(), 1);
    EXPECT_EQ(speaking().first().source, QDir(voiceDir).filePath(QStringLiteral("a.mp3")));
    EXPECT_TRUE(page->scheduleActive());
    EXPECT_TRUE(child<QTimer>(QStringLiteral("时钟2"))->isActive());
    // Ends the preview so that the channel is free for the next scheduled voice.
    sounds.finish(speaking().first().id);

    // Stop ends the voice and the schedule.
    Clock::setNow(QDateTime(kToday, QTime(9, 2)));
    page->onScheduleTick();
    QTest::qWait(20);
    EXPECT_TRUE(page->isPlaying());
    click(QStringLiteral("图形按钮7"));
    settle();
    EXPECT_TRUE(speaking().isEmpty());
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("stopVoice")));
    // The music is back at full volume once the voice has been stopped.
    EXPECT_EQ(sounds.volume(SoundChannel::Music), 1.0);
    EXPECT_FALSE(page->scheduleActive());
    // Three scheduled voices and one preview.
    EXPECT_EQ(voicesPlayed().size(), 4);
}

TEST_F(VoicePageTest, AfterMidnightTheTimePanelOpensOnTheNewDayAndItsEntryFires)
{
    // The console was started late in the evening and is still running after midnight.
    Clock::setNow(QDateTime(kToday, QTime(23, 50)));
    addSound(QStringLiteral("早安.mp3"));
    start();
    openVoicePage();
    const QDate tomorrow = kToday.addDays(1);
    // The day changes under a running console, so a date remembered from its start would now be
    // yesterday's.
    Clock::setNow(QDateTime(tomorrow, QTime(0, 5)));
    doubleClick(page->folderList(), 0, 40);
    doubleClick(page->playlist(), 0, 300);
    VoiceTimePanel *panel = page->timePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->findChild<QDateEdit *>(QStringLiteral("日期框1"))->date(), tomorrow);
    // The hour is left alone: the panel opened at 0:05, so it already shows 0.
    panel->findChild<QComboBox *>(QStringLiteral("分钟组合框"))->setCurrentIndex(10);
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("按钮3")), Qt::LeftButton);
    EXPECT_EQ(column(page->playlist(), 1), QStringList{QStringLiteral("2026年12月16日0时10分")});

    click(QStringLiteral("图形按钮6"));
    tickAt(0, 10, 0, tomorrow);
    EXPECT_EQ(voicesPlayed(), QStringList{voice(QStringLiteral("早安.mp3"))});
}

// A right click asks before it removes a row, while the Delete key removes the current row at
// once.
TEST_F(VoicePageTest, RowsAreDeletedByRightClickAfterAskingAndByTheDeleteKey)
{
    addSound(QStringLiteral("a.mp3"));
    addSound(QStringLiteral("b.mp3"));
    start();
    openVoicePage();
    QTreeWidget *files = page->folderList();
    QTreeWidget *playlist = page->playlist();
    // The same file may be picked more than once; each double click adds a row.
    doubleClick(files, 0, 40);
    doubleClick(files, 1, 40);
    doubleClick(files, 0, 40);
    ASSERT_EQ(playlist->topLevelItemCount(), 3);
    const QString first = playlist->topLevelItem(0)->text(0);

    dialogs.queueAnswer(MessageAnswer::No);
    // The signal is emitted by hand with the centre of the row, which is how the page learns which
    // row is meant.
    emit playlist->customContextMenuRequested(playlist->visualItemRect(playlist->topLevelItem(0)).center());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("确定删除 [") + first + QStringLiteral("] ?"));
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("操作提示"));
    EXPECT_EQ(playlist->topLevelItemCount(), 3);
    // No answer is queued this time, and the responder's default lets the deletion go ahead.
    emit playlist->customContextMenuRequested(playlist->visualItemRect(playlist->topLevelItem(0)).center());
    EXPECT_EQ(playlist->topLevelItemCount(), 2);

    playlist->setCurrentItem(playlist->topLevelItem(1));
    // The key press is handled by the list, so the list is given the focus first.
    playlist->setFocus();
    // Compared after the key press to show that no further question was asked.
    const int asked = dialogs.messages.size();
    QTest::keyClick(playlist, Qt::Key_Delete);
    EXPECT_EQ(playlist->topLevelItemCount(), 1);
    EXPECT_EQ(dialogs.messages.size(), asked);

    emit files->customContextMenuRequested(files->visualItemRect(files->topLevelItem(1)).center());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("在列表中删除当前指定文件?"));
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("删除确认"));
    EXPECT_EQ(files->topLevelItemCount(), 1);
    EXPECT_TRUE(QFile::exists(QDir(voiceDir).filePath(QStringLiteral("a.mp3"))));
}

TEST_F(VoicePageTest, PreviewPlaysTheNameColumnAndTheTimePanelSitsBesideTheRow)
{
    addSound(QStringLiteral("欢迎.wav"));
    start();
    openVoicePage();
    doubleClick(page->folderList(), 0, 40);
    // Still inside the name column, so the file is played and the panel stays hidden.
    doubleClick(page->playlist(), 0, 100);
    EXPECT_EQ(voicesPlayed(), QStringList{voice(QStringLiteral("欢迎.wav"))});
    EXPECT_FALSE(page->timePanel()->isVisible());

    Clock::setNow(QDateTime(kToday, QTime(13, 47)));
    // The time column opens the panel, filled in from the clock: 13 and 47.
    doubleClick(page->playlist(), 0, 300);
    VoiceTimePanel *panel = page->timePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->height(), 27);
    EXPECT_EQ(panel->findChild<QComboBox *>(QStringLiteral("小时组合框"))->currentText(), QStringLiteral("13"));
    EXPECT_EQ(panel->findChild<QComboBox *>(QStringLiteral("分钟组合框"))->currentText(), QStringLiteral("47"));
    const QRect row = page->playlist()->visualItemRect(page->playlist()->topLevelItem(0));
    // The row's centre is converted to the console's coordinates, the ones the panel's position is
    // compared in. The panel's top edge lies 16 pixels above that centre.
    const int rowY = page->playlist()->viewport()->mapTo(console.get(), row.center()).y();
    EXPECT_EQ(panel->y(), rowY - 16);
    auto *mode = panel->findChild<QPushButton *>(QStringLiteral("智能多排"));
    // The label names the mode that a press would switch to, so it reads the opposite of the
    // current one. The panel doubles from 27 to 54 pixels in the repeated mode.
    EXPECT_EQ(mode->text(), QStringLiteral("多次"));
    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_EQ(panel->height(), 54);
    EXPECT_EQ(mode->text(), QStringLiteral("单次"));
    EXPECT_EQ(panel->findChild<QPushButton *>(QStringLiteral("按钮3"))->height(), 50);

    // A single click on the playlist puts the panel away, and so does another head.
    QTest::mouseClick(page->playlist()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(panel->isVisible());
    // Opened once more, because the single click has just hidden it and the change of head needs a
    // visible panel to close.
    doubleClick(page->playlist(), 0, 300);
    ASSERT_TRUE(panel->isVisible());
    click(QStringLiteral("导航头4"));
    EXPECT_FALSE(panel->isVisible());
}

} // namespace

namespace {

// A voice whose end the mixer never reports is given up after its length and the margin (real time): the schedule
// then goes on to the next voice.
TEST_F(VoicePageTest, AVoiceWhoseEndNeverComesIsGivenUpAfterItsLengthAndAMargin)
{
    VoicePage::setEndMarginMs(200);
    struct Restore
    {
        ~Restore() { VoicePage::setEndMarginMs(5000); }
    } restore;
    addSound(QStringLiteral("a.mp3"), 1000);
    start();
    openVoicePage();
    schedule(QStringLiteral("a.mp3"), kToday, 9, 0);
    schedule(QStringLiteral("a.mp3"), kToday, 9, 1);
    click(QStringLiteral("图形按钮6"));
    sounds.setEndsAtOnce(SoundChannel::Announcement, false);
    Clock::setNow(QDateTime(kToday, QTime(9, 0)));
    page->onScheduleTick();
    QTest::qWait(20);
    ASSERT_TRUE(page->isPlaying());
    QElapsedTimer waited;
    waited.start();
    QTest::qWait(900);
    EXPECT_TRUE(page->isPlaying()) << "not before its length";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying(); }, 5000));
    EXPECT_GE(waited.elapsed(), 1000);
    EXPECT_TRUE(child<QTimer>(QStringLiteral("时钟2"))->isActive()) << "the schedule goes on";
    Clock::setNow(QDateTime(kToday, QTime(9, 1)));
    page->onScheduleTick();
    QTest::qWait(20);
    EXPECT_TRUE(page->isPlaying());
}

} // namespace
