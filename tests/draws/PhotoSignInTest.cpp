#include "PhotoTestSupport.h"

#include "draws/photo/PhotoFrame.h"
#include "platform/CaptureWindow.h"
#include "components/TableStore.h"
#include "formats/Gbk.h"
#include "media/ListBackground.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QtMath>

namespace {

using PhotoSignIn = PhotoFixture;

// A right-click as the window system delivers it: the press, then the context menu request.
void rightClick(QListWidget *strip, const QPoint &at)
{
    QTest::mouseClick(strip->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, strip->viewport()->mapToGlobal(at));
    QApplication::sendEvent(strip->viewport(), &menu);
}

// The part of a window picture where the preview shows a frame of this size (proportions kept, centred).
QRect shownPart(const QSize &frame, const QSize &window)
{
    const QSize shown = frame.scaled(window, Qt::KeepAspectRatio);
    return QRect(QPoint((window.width() - shown.width()) / 2, (window.height() - shown.height()) / 2), shown);
}

TEST_F(PhotoSignIn, SignInStoresTheCaptureWindowsPictureAsABmp)
{
    ASSERT_TRUE(openScreen());
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    EXPECT_TRUE(nameBox()->hasFocus());
    SyntheticCameraSource *card = camera.lastOpened();
    ASSERT_NE(card, nullptr);
    card->step();
    card->step();

    // The snapshot is the frame on hand at the press, whatever arrives while the confirmation shows, at the
    // capture window's size on screen (not the camera's).
    const qint64 atPress = card->framesArrived();
    signIn(QStringLiteral("张三"), QStringLiteral("13800138000"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    PhotoDatabase &db = screen->database();
    ASSERT_EQ(db.count(), 1);
    const PhotoGuest guest = db.guest(1);
    EXPECT_EQ(guest.number, 1);
    EXPECT_EQ(guest.name, QStringLiteral("张三"));
    EXPECT_EQ(guest.phone, QStringLiteral("13800138000"));
    const QByteArray bmp = db.photo(1);
    ASSERT_TRUE(bmp.startsWith("BM"));
    const QImage photo = QImage::fromData(bmp, "BMP");
    const QSize window = screen->captureWindow()->size();
    EXPECT_EQ(window, QSize(342, 352));
    EXPECT_EQ(photo.size(), window);
    EXPECT_EQ(screen->photoSize(), window);
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(photo.copy(shownPart(QSize(640, 480), window))), atPress);
    EXPECT_GE(atPress, 3);
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("effect::/sounds/photo/shutter.wav")));
    // After the confirmation the desk is ready for the next guest.
    EXPECT_EQ(screen->phase(), PhotoSignInScreen::Phase::SignIn);
    EXPECT_TRUE(control<QLabel>(QStringLiteral("透明标签2"))->isHidden());
    EXPECT_TRUE(control<PhotoFrame>(QStringLiteral("图片框1"))->isEmpty());
    EXPECT_TRUE(nameBox()->text().isEmpty());
    EXPECT_TRUE(phoneBox()->text().isEmpty());
    EXPECT_TRUE(nameBox()->hasFocus());

    // The space bar in the phone box signs in as well, and the focus goes back to the name.
    nameBox()->setText(QStringLiteral("李四"));
    phoneBox()->setText(QStringLiteral("13800138000"));
    phoneBox()->setFocus();
    QTest::keyClick(phoneBox(), Qt::Key_Space);
    ASSERT_TRUE(settle());
    EXPECT_EQ(db.count(), 2);
    EXPECT_EQ(db.guest(2).number, 2);
    EXPECT_TRUE(nameBox()->hasFocus());

    // A camera of 1280×720 gives a photo of the window's size too.
    card->setFormat({QSize(1280, 720), 15, 15});
    card->step();
    const qint64 wideAtPress = card->framesArrived();
    signIn(QStringLiteral("王五"), QStringLiteral("139"));
    const QImage wide = QImage::fromData(db.photo(3), "BMP");
    EXPECT_EQ(wide.size(), window);
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(wide.copy(shownPart(QSize(1280, 720), window))), wideAtPress);
}

// Input that arrives while "拍摄成功" shows, through the real screen: a second press signs nobody in twice, the
// draw button ends the confirmation and prepares the stage without the confirmation touching the removed
// controls afterwards, and the ways out close the screen with the confirmation still pending.
TEST_F(PhotoSignIn, InputDuringTheConfirmationIsSafe)
{
    const struct
    {
        const char *input;
        std::function<void()> act;
    } cases[] = {
        {"拍照按钮 again", [this] { click(QStringLiteral("拍照按钮")); }},
        {"Space in the phone box", [this] { QTest::keyClick(phoneBox(), Qt::Key_Space); }},
        {"typing", [this] { QTest::keyClicks(nameBox(), QStringLiteral("xy")); }},
        {"照片抽奖按钮", [this] { click(QStringLiteral("照片抽奖按钮")); }},
        {"查看按钮", [this] { click(QStringLiteral("查看按钮")); }},
        {"Esc",
         [this] {
             dialogs.queueAnswer(MessageAnswer::Yes);
             QTest::keyClick(screen, Qt::Key_Escape);
         }},
        {"图形按钮2", [this] { click(QStringLiteral("图形按钮2")); }},
        {"the console's shutdown", [this] { screen->close(); }},
    };
    int guests = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        if (!screen)
            ASSERT_TRUE(openScreen());
        dialogs.clear();
        // Three prizes of one each: the third guest of the table makes the draw possible.
        panel->quantityBox(1)->setText(QStringLiteral("1"));
        panel->quantityBox(2)->setText(QStringLiteral("1"));
        panel->quantityBox(3)->setText(QStringLiteral("1"));
        panel->quantityBox(4)->setText(QString());
        while (screen->database().count() < 2)
            signIn(QStringLiteral("来宾%1").arg(++guests), QStringLiteral("139"));
        const int before = screen->database().count();
        const QString name = QStringLiteral("来宾%1").arg(++guests);
        nameBox()->setText(name);
        phoneBox()->setText(QStringLiteral("138"));
        click(QStringLiteral("拍照按钮"));
        ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Confirming);
        ASSERT_TRUE(control(QStringLiteral("透明标签2"))->isVisible());
        const int numberOfTheGuest = screen->database().guest(before + 1).number;

        c.act();
        ASSERT_TRUE(settle());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QString input = QString::fromUtf8(c.input);
        if (input == QStringLiteral("Esc") || input == QStringLiteral("图形按钮2") ||
            input == QStringLiteral("the console's shutdown")) {
            EXPECT_TRUE(screen.isNull());
            EXPECT_EQ(state->drawMode(), 0);
            continue;
        }
        ASSERT_FALSE(screen.isNull());
        // The guest is stored once, without a warning about itself.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << qPrintable(dialogs.messageTexts().join(QLatin1Char('|')));
        EXPECT_EQ(screen->database().count(), before + 1);
        if (input == QStringLiteral("照片抽奖按钮")) {
            EXPECT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
            EXPECT_EQ(control(QStringLiteral("拍照按钮")), nullptr);
            EXPECT_TRUE(control(QStringLiteral("图形按钮1"))->isVisible());
            delete screen.data();
            continue;
        }
        EXPECT_EQ(screen->phase(), PhotoSignInScreen::Phase::SignIn);
        EXPECT_TRUE(control(QStringLiteral("透明标签2"))->isHidden());
        EXPECT_TRUE(nameBox()->text().isEmpty());
        EXPECT_FALSE(nameBox()->isReadOnly());
        if (input == QStringLiteral("查看按钮"))
            EXPECT_EQ(control<QListWidget>(QStringLiteral("超级列表框1"))->count(), before + 1);
        // The press that was ignored used up no sign-in number.
        signIn(QStringLiteral("来宾%1").arg(++guests), QStringLiteral("137"));
        EXPECT_EQ(screen->database().guest(before + 2).number, numberOfTheGuest + 1);
        delete screen.data();
    }
}

TEST_F(PhotoSignIn, EmptyDuplicateAndCutNamesAreRefused)
{
    ASSERT_TRUE(openScreen());
    const struct
    {
        QString name, phone, message;
    } cases[] = {
        {QString(), QStringLiteral("138"), QStringLiteral("姓名与手机号都不能为空,请重新输入.")},
        {QStringLiteral("王五"), QString(), QStringLiteral("姓名与手机号都不能为空,请重新输入.")},
        {QStringLiteral("   "), QStringLiteral("138"), QStringLiteral("姓名与手机号都不能为空,请重新输入.")},
        {QStringLiteral("王五"), QStringLiteral("139"), QString()},
        {QStringLiteral("赵六"), QStringLiteral("139"), QString()}, // the same phone under another name
        {QStringLiteral("王五"), QStringLiteral("137"), QStringLiteral("参与者重复,请修改")},
        // 12 bytes stored as 10: a second name that differs only in the cut-off part is the same guest.
        {QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("1"), QString()},
        {QStringLiteral("ABCDEFGHIJXY"), QStringLiteral("2"), QStringLiteral("参与者重复,请修改")},
        {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("3"), QStringLiteral("参与者重复,请修改")},
    };
    int stored = 0;
    for (const auto &c : cases) {
        dialogs.clear();
        signIn(c.name, c.phone);
        if (c.message.isEmpty()) {
            ++stored;
            EXPECT_TRUE(dialogs.messages.isEmpty()) << qPrintable(c.name);
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1) << qPrintable(c.name);
            EXPECT_EQ(dialogs.messages[0].text, c.message);
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            // Nothing is cleared: the operator corrects the entry.
            EXPECT_EQ(nameBox()->text(), c.name);
        }
        EXPECT_EQ(screen->database().count(), stored) << qPrintable(c.name);
    }
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("信息重复"));
    // Numbers skip the refused duplicates: ABCDEFGHIJKL is the 4th press that passed the empty test.
    const QList<PhotoGuest> guests = screen->database().guests();
    ASSERT_EQ(guests.size(), 3);
    EXPECT_EQ(guests[0].number, 1);
    EXPECT_EQ(guests[1].number, 2);
    EXPECT_EQ(guests[2].number, 4);
    EXPECT_EQ(guests[2].name, QStringLiteral("ABCDEFGHIJ"));
}

// A guest sent from elsewhere (a phone) goes in by the same rules as at the desk, also while the desk confirms its
// own guest, and shows up in an open strip; the draw stage takes nobody.
TEST_F(PhotoSignIn, GuestsFromElsewhereFollowTheDesksRules)
{
    using Outcome = PhotoSignInScreen::SignInResult::Outcome;
    ASSERT_TRUE(openScreen());
    panel->quantityBox(1)->setText(QStringLiteral("1"));
    panel->quantityBox(2)->setText(QStringLiteral("0"));
    panel->quantityBox(3)->setText(QStringLiteral("0"));
    QImage picture(screen->photoSize(), QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    click(QStringLiteral("查看按钮"));
    auto *strip = control<QListWidget>(QStringLiteral("超级列表框1"));
    nameBox()->setText(QStringLiteral("张三"));
    phoneBox()->setText(QStringLiteral("138"));
    click(QStringLiteral("拍照按钮"));
    ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Confirming);
    const struct
    {
        QString name, phone;
        Outcome outcome;
        int number;
    } cases[] = {
        {QStringLiteral("李四"), QStringLiteral("139"), Outcome::SignedIn, 2},
        {QStringLiteral("李四"), QStringLiteral("137"), Outcome::Duplicate, 3},
        {QStringLiteral("张三"), QStringLiteral("137"), Outcome::Duplicate, 4},
        {QStringLiteral(" \t"), QStringLiteral("137"), Outcome::Incomplete, 0},
        {QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("136"), Outcome::SignedIn, 5},
    };
    for (const auto &c : cases) {
        const PhotoSignInScreen::SignInResult r = screen->storeGuest(c.name, c.phone, picture);
        EXPECT_EQ(r.outcome, c.outcome) << qPrintable(c.name);
        EXPECT_EQ(r.number, c.number) << qPrintable(c.name);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(PhotoSignInScreen::messageOf(Outcome::Duplicate), QStringLiteral("参与者重复,请修改"));
    // The desk's own guest and its boxes are untouched.
    EXPECT_EQ(nameBox()->text(), QStringLiteral("张三"));
    const QList<PhotoGuest> guests = screen->database().guests();
    ASSERT_EQ(guests.size(), 3);
    EXPECT_EQ(guests[2].name, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(QImage::fromData(screen->database().photo(3), "BMP").pixelColor(5, 5), QColor(Qt::darkGreen));
    ASSERT_EQ(strip->count(), 3);
    EXPECT_EQ(strip->item(2)->text(), QStringLiteral("ABCDEFGHIJ"));

    ASSERT_TRUE(settle());
    click(QStringLiteral("照片抽奖按钮"));
    ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
    EXPECT_EQ(screen->storeGuest(QStringLiteral("王五"), QStringLiteral("135"), picture).outcome, Outcome::Closed);
    EXPECT_EQ(screen->database().count(), 3);
}

TEST_F(PhotoSignIn, LongNamesWithLineBreaksAreStoredCutAndOnOneLine)
{
    ASSERT_TRUE(openScreen());
    signIn(QStringLiteral("李\n") + QString(200, QChar(0x738b)),
           QString(200, QLatin1Char('9')) + QStringLiteral("\r\n"));
    ASSERT_EQ(screen->database().count(), 1);
    const PhotoGuest g = screen->database().guest(1);
    EXPECT_EQ(g.name, QStringLiteral("李 王王王"));
    EXPECT_EQ(Gbk::byteLength(g.name), 9);
    EXPECT_EQ(g.phone, QString(18, QLatin1Char('9')));
}

TEST_F(PhotoSignIn, StripShowsAndDeletesGuestsByTheirRecord)
{
    ASSERT_TRUE(openScreen());
    signIn(QStringLiteral("甲"), QStringLiteral("111"));
    signIn(QStringLiteral("乙"), QStringLiteral("222"));
    signIn(QStringLiteral("丙"), QStringLiteral("333"));
    auto *strip = control<QListWidget>(QStringLiteral("超级列表框1"));
    EXPECT_TRUE(strip->isHidden());
    click(QStringLiteral("查看按钮"));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(strip->isVisible());
    ASSERT_EQ(strip->count(), 3);
    EXPECT_EQ(strip->item(1)->text(), QStringLiteral("乙"));
    EXPECT_EQ(strip->item(1)->icon().availableSizes().value(0), QSize(64, 64));

    // Nothing selected: a right-click does nothing.
    rightClick(strip, QPoint(strip->viewport()->width() - 3, 5));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const QRect second = strip->visualItemRect(strip->item(1));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(strip->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(nameBox()->text(), QStringLiteral("乙"));
    EXPECT_EQ(phoneBox()->text(), QStringLiteral("222"));
    EXPECT_EQ(control<PhotoFrame>(QStringLiteral("图片框1"))->image().size(), screen->photoSize());

    dialogs.queueAnswer(MessageAnswer::No);
    rightClick(strip, second.center());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("是否删除记录?"));
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(screen->database().count(), 3);

    dialogs.queueAnswer(MessageAnswer::Yes);
    rightClick(strip, second.center());
    const QList<PhotoGuest> left = screen->database().guests();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].number, 1);
    EXPECT_EQ(left[1].number, 3);
    EXPECT_EQ(left[1].name, QStringLiteral("丙"));
    ASSERT_EQ(strip->count(), 2);
    EXPECT_EQ(strip->item(1)->text(), QStringLiteral("丙"));
    EXPECT_TRUE(nameBox()->text().isEmpty());
    // The thumbnail now in the second place shows the guest that is now the second record.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(1)).center());
    QTest::mouseDClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(1)).center());
    EXPECT_EQ(phoneBox()->text(), QStringLiteral("333"));

    // A guest signed in with the strip open joins it at its end.
    signIn(QStringLiteral("丁"), QStringLiteral("444"));
    ASSERT_EQ(strip->count(), 3);
    EXPECT_EQ(strip->item(2)->text(), QStringLiteral("丁"));

    click(QStringLiteral("查看按钮"));
    EXPECT_TRUE(strip->isHidden());
    EXPECT_EQ(strip->count(), 0);
}

// Without the cache the strip shows every guest at once and their thumbnails as a worker makes them from the
// photos; the cache holds them afterwards. A screen closed while the worker runs waits for it and ends cleanly.
TEST_F(PhotoSignIn, ThumbnailsLostFromTheCacheAreMadeAgainFromThePhotos)
{
    ASSERT_TRUE(openScreen());
    for (int i = 1; i <= 3; ++i) {
        camera.lastOpened()->step();
        signIn(QStringLiteral("来宾%1").arg(i), QStringLiteral("139"));
    }
    PhotoDatabase &db = screen->database();
    // A guest stored by an earlier version: the camera's whole 1280×720 frame.
    SyntheticCameraSource wide(QStringLiteral("wide"));
    wide.setFormat({QSize(1280, 720), 15, 15});
    wide.start();
    ASSERT_TRUE(db.append(9, QStringLiteral("旧来宾"), QStringLiteral("137"), QDateTime::currentDateTime(),
                          CaptureWindow::toBmp(wide.latestFrame()), wide.latestFrame()));
    wide.stop();
    const auto expected = [&db](int record) {
        return PhotoDatabase::makeThumbnail(QImage::fromData(db.photo(record), "BMP"));
    };
    for (const bool closeMidway : {false, true}) {
        SCOPED_TRACE(closeMidway ? "closed midway" : "to the end");
        db.close();
        QFile::remove(path(QStringLiteral("photothumb.edb")));
        ASSERT_EQ(db.open(), PhotoDatabase::Opening::Opened);
        ASSERT_EQ(db.cachedThumbnailCount(), 0);
        click(QStringLiteral("查看按钮"));
        auto *strip = control<QListWidget>(QStringLiteral("超级列表框1"));
        if (closeMidway) {
            ASSERT_TRUE(runUntil([&] { return strip->count() == 4; }));
            screen->close();
            ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
            TableStore cache(dir.path());
            ASSERT_TRUE(cache.openTable(PhotoDatabase::thumbnailTableName()));
            EXPECT_LE(cache.recordCount(), 4);
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("photothumb.edb-open"))));
            break;
        }
        ASSERT_TRUE(settle());
        ASSERT_EQ(strip->count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(strip->item(i)->icon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_RGB32),
                      expected(i + 1))
                << i;
        EXPECT_EQ(db.cachedThumbnailCount(), 4);
        // The older guest shows whole in the photo box.
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(3)).center());
        QTest::mouseDClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(3)).center());
        EXPECT_EQ(control<PhotoFrame>(QStringLiteral("图片框1"))->image().size(), QSize(1280, 720));
        click(QStringLiteral("查看按钮"));
    }
}

TEST_F(PhotoSignIn, UnpluggedCameraLeavesTheCardAsThePhoto)
{
    ASSERT_TRUE(openScreen());
    camera.lastOpened()->unplug();
    signIn(QStringLiteral("张三"), QStringLiteral("138"));
    ASSERT_EQ(screen->database().count(), 1);
    const QImage photo = QImage::fromData(screen->database().photo(1), "BMP");
    EXPECT_EQ(photo.size(), screen->captureWindow()->size());
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(photo), -1);
}

TEST_F(PhotoSignIn, VideoSettingsListTheSourcesAndReportMissingDialogs)
{
    camera.setCount(2);
    ASSERT_TRUE(openScreen());
    click(QStringLiteral("拍摄设置按钮"));
    auto *sources = control<QComboBox>(QStringLiteral("来源组合框"));
    ASSERT_TRUE(sources->isVisible());
    ASSERT_EQ(sources->count(), 2);
    EXPECT_EQ(sources->itemText(1), QStringLiteral("合成测试图像 2"));
    EXPECT_EQ(sources->itemData(1).toInt(), 2);
    SyntheticCameraSource *first = camera.lastOpened();
    sources->activated(1);
    EXPECT_NE(camera.lastOpened(), first);
    EXPECT_TRUE(screen->captureWindow()->isPreviewing());

    for (const char *name : {"按钮2", "按钮4", "按钮5"}) {
        dialogs.clear();
        click(QString::fromUtf8(name));
        ASSERT_EQ(dialogs.messages.size(), 1) << name;
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("硬件不支持此功能或未初始化！"));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("提示"));
    }
    dialogs.clear();
    click(QStringLiteral("按钮3"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_NE(screen->captureWindow()->formatDialog(), nullptr);
    screen->captureWindow()->formatDialog()->reject();

    click(QStringLiteral("拍摄设置按钮"));
    EXPECT_TRUE(control(QStringLiteral("视频调节外形框"))->isHidden());
}

TEST_F(PhotoSignIn, WithoutACameraTheListIsEmptyAndTheDialogsAnswer)
{
    camera.setCount(0);
    ASSERT_TRUE(openScreen());
    click(QStringLiteral("拍摄设置按钮"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("来源组合框"))->count(), 0);
    click(QStringLiteral("按钮3"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("硬件不支持此功能或未初始化！"));
    signIn(QStringLiteral("张三"), QStringLiteral("138"));
    EXPECT_EQ(screen->database().count(), 1);
}

TEST_F(PhotoSignIn, ATableOfAnotherProgramClosesOnlyThePhotoScreen)
{
    const QByteArray foreign[] = {QByteArray("not a table at all"), QByteArray(4096, 'x'),
                                  QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\0')};
    for (const QByteArray &bytes : foreign) {
        QFile file(path(QStringLiteral("photo.edb")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        dialogs.clear();
        state->setDrawMode(3);
        EXPECT_EQ(PhotoSignInScreen::open(*state, panel, winners, {}), nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("无法打开好友数据库“photo.edb”！"));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        file.close();
    }
}

// A photo.edb of no bytes (what a file manager or a full disk can leave) is an empty database: the screen opens,
// the table is made in it and guests sign in.
TEST_F(PhotoSignIn, AnEmptyPhotoFileIsAnEmptyTable)
{
    for (const char *file : {"photo.edb", "photothumb.edb"}) {
        QFile empty(path(QString::fromUtf8(file)));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(openScreen());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    signIn(QStringLiteral("张三"), QStringLiteral("138"));
    EXPECT_EQ(screen->database().count(), 1);
    click(QStringLiteral("查看按钮"));
    EXPECT_EQ(control<QListWidget>(QStringLiteral("超级列表框1"))->count(), 1);
    EXPECT_GT(QFileInfo(path(QStringLiteral("photothumb.edb"))).size(), 0);
}

TEST_F(PhotoSignIn, BackToTheConsoleClosesTheScreenAndTheTable)
{
    ASSERT_TRUE(openScreen());
    signIn(QStringLiteral("张三"), QStringLiteral("138"));
    EXPECT_EQ(state->drawMode(), 3);
    click(QStringLiteral("图形按钮2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(backToConsole, 1);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(state->drawMode(), 0);
    // The sign-in counter lives on with the panel: the next screen goes on from 2.
    ASSERT_TRUE(openScreen());
    signIn(QStringLiteral("李四"), QStringLiteral("139"));
    EXPECT_EQ(screen->database().guest(2).number, 2);
}

} // namespace

namespace {

// On a 16:9 projector the 4:3 scene is flanked by the wall it stands on, not by a stretched copy of the scene.
TEST_F(PhotoSignIn, WideDisplayMarginsContinueTheWall)
{
    state = std::make_unique<AppState>(dir.path(), QSize(1920, 1080));
    delete panel;
    panel = new PhotoPanel(*state, console.get());
    ASSERT_NE(openScreen(), nullptr);
    screen->resize(1920, 1080);
    const QImage shown = screen->grab().toImage();
    const QImage wall(QStringLiteral(":/pictures/photo/margin.png"));
    ASSERT_FALSE(wall.isNull());
    // The design is 1024×768 scaled by 1080/768 and centred; the wall picture has the design's origin at (188, 46).
    const double scale = 1080.0 / 768.0;
    const int originX = (1920 - qRound(1024 * scale)) / 2;
    for (const QPoint at : {QPoint(185, 486), QPoint(60, 300), QPoint(1800, 700)}) {
        const QPoint design(qFloor((at.x() - originX) / scale) + 188, qFloor(at.y() / scale) + 46);
        const QColor seen = shown.pixelColor(at), expected = wall.pixelColor(design);
        EXPECT_LE(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green()) +
                      std::abs(seen.blue() - expected.blue()),
                  36)
            << at.x() << "," << at.y() << " " << seen.name().toStdString() << " vs " << expected.name().toStdString();
    }
}

} // namespace

namespace {

// What the audience sees at 1024×768 and on a 1920×1080 projector: the film of the strip painted once at the
// strip's size (no repeated sprocket rows, no seam), every thumbnail between its two sprocket edges, a short
// name whole, and a "too few guests" banner that nothing shows through.
TEST_F(PhotoSignIn, StripAndBannerHoldTogetherAtEverySize)
{
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        if (screen)
            delete screen.data();
        QFile::remove(path(QStringLiteral("photo.edb")));
        QFile::remove(path(QStringLiteral("photothumb.edb")));
        state = std::make_unique<AppState>(dir.path(), size);
        delete panel;
        panel = new PhotoPanel(*state, console.get());
        ASSERT_TRUE(openScreen());
        screen->resize(size);
        for (int i = 1; i <= 14; ++i)
            signIn(i == 2 ? QStringLiteral("Wang Wu") : QStringLiteral("来宾%1").arg(i), QStringLiteral("139"));
        click(QStringLiteral("查看按钮"));
        ASSERT_TRUE(settle());
        auto *strip = control<QListWidget>(QStringLiteral("超级列表框1"));
        ASSERT_EQ(strip->count(), 14);
        QCoreApplication::processEvents(); // the scroll bar comes with the layout

        const QWidget *viewport = strip->viewport();
        const ListBackground *film = ListBackground::of(strip);
        ASSERT_NE(film, nullptr);
        EXPECT_EQ(film->picture().size(), viewport->size());
        // Design edges of 7 px, scaled as the screen is.
        const double scale = size.height() / 768.0;
        const int edge = qRound(7 * scale);
        const QRect cell = strip->visualItemRect(strip->item(1));
        EXPECT_GE(cell.top(), 0);
        EXPECT_LE(cell.bottom() + edge, viewport->height());
        EXPECT_GE(cell.height(), qRound(64 * scale) + edge);
        // The name fits its frame, so nothing cuts it short.
        EXPECT_LE(QFontMetrics(strip->font()).horizontalAdvance(QStringLiteral("Wang Wu")), cell.width() - 4);

        // The banner looks the same over whatever lies behind it.
        click(QStringLiteral("查看按钮"));
        panel->quantityBox(1)->setText(QStringLiteral("99"));
        click(QStringLiteral("照片抽奖按钮"));
        auto *banner = control<QLabel>(QStringLiteral("标签1"));
        ASSERT_TRUE(banner->isVisible());
        QImage overMagenta(banner->size(), QImage::Format_RGB32), overGreen(banner->size(), QImage::Format_RGB32);
        overMagenta.fill(Qt::magenta);
        overGreen.fill(Qt::green);
        banner->render(&overMagenta);
        banner->render(&overGreen);
        EXPECT_EQ(overMagenta, overGreen);
        ASSERT_TRUE(settle());
    }
}

} // namespace
