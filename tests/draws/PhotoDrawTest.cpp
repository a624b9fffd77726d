#include "PhotoTestSupport.h"

#include "draws/photo/PhotoFrame.h"
#include "platform/CaptureWindow.h"

#include <QSet>
#include <QTimer>

#include "platform/SoundPlayer.h"
#include "platform/TimeScale.h"
#include "records/DrawRecord.h"

namespace {

class PhotoDraw : public PhotoFixture
{
protected:
    // Signs in `count` guests with the phones 13900000001, 13900000002, …
    void signInGuests(int count)
    {
        for (int i = 1; i <= count; ++i)
            signIn(QStringLiteral("来宾%1").arg(i), QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        ASSERT_EQ(screen->database().count(), count);
    }
    void setQuantities(const char *first, const char *second, const char *third, const char *encouragement = "",
                       const char *encouragementName = "")
    {
        panel->quantityBox(1)->setText(QString::fromUtf8(first));
        panel->quantityBox(2)->setText(QString::fromUtf8(second));
        panel->quantityBox(3)->setText(QString::fromUtf8(third));
        panel->quantityBox(4)->setText(QString::fromUtf8(encouragement));
        panel->nameBox(4)->setText(QString::fromUtf8(encouragementName));
    }
    QStringList prizeNames() const
    {
        QStringList out;
        for (const WinnerRow &row : winners->rows())
            out << row.prizeName;
        return out;
    }
    QSet<QString> winningPhones() const
    {
        QSet<QString> out;
        for (const WinnerRow &row : winners->rows())
            out.insert(row.number);
        return out;
    }
    void runToTheEnd()
    {
        click(QStringLiteral("照片抽奖按钮"));
        ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
        click(QStringLiteral("图形按钮1"));
        ASSERT_TRUE(runUntil([this] { return screen.isNull(); }));
    }
    static DrawRecord recordAt(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file);
        QString why;
        bool intact = false;
        return DrawRecord::fromJson(f.readAll(), &why, &intact).value_or(DrawRecord());
    }
};

TEST_F(PhotoDraw, DrawsThirdThenSecondThenFirstAndCloses)
{
    ASSERT_TRUE(openScreen());
    signInGuests(6);
    setQuantities("1", "1", "2.9");
    click(QStringLiteral("照片抽奖按钮"));
    ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The sign-in controls are gone for good; the photo frame has moved into the stage's frame.
    for (const char *name : {"视频设备1", "照相姓名编辑框", "照相手机编辑框", "拍照按钮", "查看按钮", "拍摄设置按钮",
                             "图形按钮2", "超级列表框1", "视频调节外形框", "照片抽奖按钮"})
        EXPECT_EQ(control(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_TRUE(control(QStringLiteral("图形按钮1"))->isVisible());

    // While the photos roll the start button is off, and a second press starts nothing.
    int frames = 0;
    bool startEnabled = true;
    QObject::connect(screen, &PhotoSignInScreen::rollFrameShown, screen, [&](int record) {
        EXPECT_GE(record, 1);
        EXPECT_LE(record, 6);
        if (frames++ == 0) {
            startEnabled = control(QStringLiteral("图形按钮1"))->isEnabled();
            click(QStringLiteral("图形按钮1"));
            // Esc answered No leaves the draw running.
            dialogs.queueAnswer(MessageAnswer::No);
            QTest::keyClick(screen, Qt::Key_Escape);
        }
    });
    click(QStringLiteral("图形按钮1"));
    ASSERT_TRUE(runUntil([this] { return screen.isNull(); }));
    EXPECT_FALSE(startEnabled);
    EXPECT_GE(frames, 4); // at least one per winner

    EXPECT_EQ(prizeNames(), (QStringList{QStringLiteral("精美保温杯"), QStringLiteral("精美保温杯"),
                                         QStringLiteral("数码相机"), QStringLiteral("笔记本电脑")}));
    EXPECT_EQ(winningPhones().size(), 4); // nobody wins twice
    for (const WinnerRow &row : winners->rows()) {
        EXPECT_EQ(row.prizeClass, QStringLiteral("照片奖"));
        EXPECT_TRUE(row.number.startsWith(QStringLiteral("139"))) << qPrintable(row.number);
        EXPECT_EQ(row.number.size(), 11); // in full, never masked
    }
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("loop::/sounds/photo/draw_music.wav")));
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("play::/sounds/number/say_9.wav")));
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("play::/sounds/number/say_end.wav")));
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("play::/sounds/photo/closing.wav")));
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(state->drawMode(), 0);
}

TEST_F(PhotoDraw, WithAsManyGuestsAsPrizesEveryGuestWinsOnce)
{
    ASSERT_TRUE(openScreen());
    signInGuests(4);
    setQuantities("1", "1", "2");
    runToTheEnd();
    EXPECT_EQ(winners->count(), 4);
    EXPECT_EQ(winningPhones().size(), 4);
}

TEST_F(PhotoDraw, TierRulesZeroQuantityEncouragementAndAnEmptyPool)
{
    const struct
    {
        const char *first, *second, *third, *encouragement, *encouragementName;
        int guests;
        QStringList prizes;
    } cases[] = {
        // A tier of 0 shows its banner and moves on.
        {"1", "0", "1", "", "", 3, {QStringLiteral("精美保温杯"), QStringLiteral("笔记本电脑")}},
        // A named encouragement prize is drawn last.
        {"1", "0", "0", "1", "纪念品", 2, {QStringLiteral("笔记本电脑"), QStringLiteral("纪念品")}},
        // A negative encouragement quantity lets the draw start with too few guests: it stops when the pool
        // is empty instead of drawing a guest twice.
        {"1", "1", "2", "-3", "纪念品", 2, {QStringLiteral("精美保温杯"), QStringLiteral("精美保温杯")}},
    };
    for (const auto &c : cases) {
        winners = new WinnersList(console.get());
        QFile::remove(path(QStringLiteral("photo.edb")));
        QFile::remove(path(QStringLiteral("photothumb.edb")));
        ASSERT_TRUE(openScreen());
        signInGuests(c.guests);
        setQuantities(c.first, c.second, c.third, c.encouragement, c.encouragementName);
        runToTheEnd();
        EXPECT_EQ(prizeNames(), c.prizes) << c.first << c.second << c.third << c.encouragement;
        EXPECT_EQ(winningPhones().size(), c.prizes.size());
        EXPECT_TRUE(screen.isNull());
    }
}

TEST_F(PhotoDraw, TooFewGuestsKeepTheSignIn)
{
    ASSERT_TRUE(openScreen());
    signInGuests(4);
    // The encouragement quantity counts in the test even without a name.
    setQuantities("1", "1", "2", "1");
    auto *banner = control<QLabel>(QStringLiteral("标签1"));
    click(QStringLiteral("照片抽奖按钮"));
    EXPECT_EQ(screen->phase(), PhotoSignInScreen::Phase::SignIn);
    EXPECT_EQ(banner->text(), QStringLiteral("人数不足,无法正常开始,请减少奖品数量."));
    EXPECT_TRUE(banner->isVisible());
    // The desk goes on working while the banner shows.
    signIn(QStringLiteral("来宾5"), QStringLiteral("139"));
    EXPECT_EQ(screen->database().count(), 5);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_NE(control(QStringLiteral("视频设备1")), nullptr);

    // Enough guests now: a press while the banner shows prepares the stage, and the banner's end leaves the
    // stage's banner alone.
    setQuantities("1", "1", "2", "3");
    click(QStringLiteral("照片抽奖按钮"));
    ASSERT_TRUE(banner->isVisible());
    panel->quantityBox(4)->setText(QStringLiteral("1"));
    click(QStringLiteral("照片抽奖按钮"));
    EXPECT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(control(QStringLiteral("图形按钮1"))->isVisible());
}

// The prizes are read when the draw starts: what the operator types into the panel while it runs changes
// neither the draw nor its record.
TEST_F(PhotoDraw, APanelEditedDuringTheDrawChangesNothing)
{
    ASSERT_TRUE(openScreen());
    signInGuests(6);
    setQuantities("1", "1", "2", "1", "纪念品");
    click(QStringLiteral("照片抽奖按钮"));
    QString recordPath;
    QObject::connect(screen, &PhotoSignInScreen::rollFrameShown, screen, [&] {
        if (!recordPath.isEmpty())
            return;
        recordPath = screen->drawRecord().path();
        setQuantities("0", "5", "0", "0", "");
        panel->nameBox(1)->setText(QStringLiteral("别的奖品"));
        panel->nameBox(3)->setText(QString());
    });
    click(QStringLiteral("图形按钮1"));
    ASSERT_TRUE(runUntil([this] { return screen.isNull(); }));
    EXPECT_EQ(prizeNames(),
              (QStringList{QStringLiteral("精美保温杯"), QStringLiteral("精美保温杯"), QStringLiteral("数码相机"),
                           QStringLiteral("笔记本电脑"), QStringLiteral("纪念品")}));
    const DrawRecord record = recordAt(recordPath);
    EXPECT_EQ(record.state, DrawRecord::State::Complete);
    ASSERT_EQ(record.prizes.size(), 4);
    EXPECT_EQ(record.prizes[0].name, QStringLiteral("精美保温杯"));
    EXPECT_EQ(record.prizes[0].quantity, QStringLiteral("2"));
    EXPECT_EQ(record.prizes[2].name, QStringLiteral("笔记本电脑"));
    EXPECT_EQ(record.prizes[3].name, QStringLiteral("纪念品"));
    ASSERT_EQ(record.winners.size(), 5);
    EXPECT_EQ(record.winners[4].prizeClass, QStringLiteral("鼓励奖"));
}

// The screen closed at each wait of the draw (Esc, the console's shutdown): the sequence ends at its next step
// and touches nothing; the winners drawn so far stay in the winners list, and the record, stopped, names the
// same winners.
TEST_F(PhotoDraw, ClosingAtEachWaitKeepsTheWinnersSoFar)
{
    enum Moment { BeforeTheRoll, Rolling, Announcing, AfterTheAnnouncement, TheEnd };
    const struct
    {
        const char *what;
        Moment moment;
        bool byEsc;
        int winners;
    } cases[] = {
        {"the pause before the first roll", BeforeTheRoll, false, 0},
        {"rolling", Rolling, true, 0},
        {"the announcement of the first winner", Announcing, false, 1},
        {"the pause after the announcement", AfterTheAnnouncement, true, 1},
        {"the end", TheEnd, false, 4},
    };
    // Waits long enough that input sent on the next turn of the event loop lands inside them.
    TimeScale::setFactor(0.01);
    struct Restore
    {
        ~Restore() { TimeScale::setFactor(0); }
    } restore;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        winners = new WinnersList(console.get());
        QFile::remove(path(QStringLiteral("photo.edb")));
        QFile::remove(path(QStringLiteral("photothumb.edb")));
        ASSERT_TRUE(openScreen());
        signInGuests(5);
        setQuantities("1", "1", "2");
        click(QStringLiteral("照片抽奖按钮"));
        qsizetype logAtClose = -1;
        bool closing = false;
        auto closeSoon = [this, &closing, &logAtClose, &c] {
            if (closing)
                return;
            closing = true;
            // Input arrives on a later turn of the event loop, while the sequence waits.
            QTimer::singleShot(0, screen, [this, &c, &logAtClose] {
                logAtClose = sounds.log.size();
                if (c.byEsc) {
                    dialogs.queueAnswer(MessageAnswer::Yes);
                    QTest::keyClick(screen, Qt::Key_Escape);
                } else {
                    screen->close();
                }
            });
        };
        PhotoSignInScreen *s = screen;
        switch (c.moment) {
        case BeforeTheRoll: break;
        case Rolling: QObject::connect(s, &PhotoSignInScreen::rollFrameShown, s, closeSoon); break;
        case Announcing: QObject::connect(winners, &WinnersList::rowAppended, s, closeSoon); break;
        case AfterTheAnnouncement:
        case TheEnd: {
            const QString last = c.moment == TheEnd ? QStringLiteral("play::/sounds/photo/closing.wav")
                                                    : QStringLiteral("play::/sounds/number/say_end.wav");
            QObject::connect(&s->sound(), &SoundPlayer::finished, s, [this, last, closeSoon] {
                if (!sounds.log.isEmpty() && sounds.log.constLast() == last)
                    closeSoon();
            });
            break;
        }
        }
        click(QStringLiteral("图形按钮1"));
        const QString recordPath = screen->drawRecord().path();
        if (c.moment == BeforeTheRoll)
            closeSoon();
        ASSERT_TRUE(runUntil([this] { return screen.isNull(); }));
        EXPECT_EQ(state->drawMode(), 0);
        EXPECT_EQ(winners->count(), c.winners);
        ASSERT_GE(logAtClose, 0);
        // Nothing sounds once the screen has closed.
        for (qsizetype i = logAtClose; i < sounds.log.size(); ++i)
            EXPECT_FALSE(sounds.log[i].startsWith(QLatin1String("play:")) ||
                         sounds.log[i].startsWith(QLatin1String("loop:")))
                << qPrintable(sounds.log[i]);
        const DrawRecord record = recordAt(recordPath);
        EXPECT_EQ(record.state, c.moment == TheEnd ? DrawRecord::State::Complete : DrawRecord::State::Stopped);
        ASSERT_EQ(record.winners.size(), c.winners);
        for (int i = 0; i < c.winners; ++i)
            EXPECT_EQ(record.winners[i].entry, winners->rows().at(i).number);
    }
}

} // namespace

namespace {

// Esc while the photos roll, and the question left standing far longer than the rest of the draw would take:
// nothing is drawn behind it. No: the draw goes on and ends with its four winners saved. Yes: it ends with none.
TEST_F(PhotoDraw, AStandingEscQuestionHoldsTheDrawUntilItIsAnswered)
{
    TimeScale::setFactor(0.01);
    struct Restore
    {
        ~Restore() { TimeScale::setFactor(0); }
    } restore;
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
        winners = new WinnersList(console.get());
        sounds.log.clear();
        QFile::remove(path(QStringLiteral("photo.edb")));
        QFile::remove(path(QStringLiteral("photothumb.edb")));
        ASSERT_TRUE(openScreen());
        signInGuests(6);
        setQuantities("1", "1", "2");
        click(QStringLiteral("照片抽奖按钮"));
        bool asked = false;
        QObject::connect(screen, &PhotoSignInScreen::rollFrameShown, screen, [&](int) {
            if (asked)
                return;
            asked = true;
            dialogs.leaveStanding();
            QTest::keyClick(screen, Qt::Key_Escape);
        });
        click(QStringLiteral("图形按钮1"));
        ASSERT_TRUE(runUntil([&] { return asked; }));
        ASSERT_EQ(dialogs.standingCount(), 1);
        QTest::qWait(600);
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(screen->phase(), PhotoSignInScreen::Phase::Drawing);
        EXPECT_EQ(winners->count(), 0);
        EXPECT_FALSE(sounds.log.contains(QStringLiteral("play::/sounds/photo/closing.wav")));
        ASSERT_TRUE(dialogs.answerStanding(answer));
        ASSERT_TRUE(runUntil([this] { return screen.isNull(); }));
        EXPECT_EQ(state->drawMode(), 0);
        if (answer == MessageAnswer::No) {
            EXPECT_EQ(winners->count(), 4);
            EXPECT_EQ(winningPhones().size(), 4);
            EXPECT_TRUE(sounds.log.contains(QStringLiteral("play::/sounds/photo/closing.wav")));
        } else {
            EXPECT_EQ(winners->count(), 0);
        }
    }
}

} // namespace
