// "导出活动" on one data folder, "导入活动" on another, and the event files an import refuses.
#include "TestEnv.h"
#include "EventTurns.h"

#include "app/ActivityLauncher.h"
#include "app/ConsoleWindow.h"
#include "app/EventArchive.h"
#include "app/EventKeeper.h"
#include "app/EventTransfer.h"
#include "platform/Dialogs.h"
#include "components/AnimationStage.h"
#include "draws/game/Keypad.h"
#include "draws/wheel/WheelDrawScreen.h"
#include "draws/wheel/WheelPanel.h"
#include "draws/egg/EggPanel.h"
#include "draws/photo/PhotoDatabase.h"
#include "formats/ZipWriter.h"
#include "media/AdvertisingPage.h"
#include "media/VoicePage.h"
#include "records/WinnersList.h"
#include "state/AppState.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Moves events between consoles that each own a temporary folder, then compares what is left on
// disk and on the panels. A Station bundles folder, state and console; a test fills one, starts a
// transfer and waits in the event loop for its finished signal before it looks at the result. The
// tests cover a full move followed by a draw, refused files, English wording and stopped
// transfers. The last one does without the shared fixture and opens real Qt file dialogs.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One console on a data folder of its own.
struct Station
{
    // Members are destroyed in reverse order: the console first, then the state it was built on,
    // and the temporary folder last, so neither outlives the folder. Keep the three in this order.
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;

    Station()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<ConsoleWindow>(*state);
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    WheelPanel *wheel() const { return console->findChild<WheelPanel *>(); }
    // Call this right after starting a transfer and before the event loop runs again: the spy is
    // created here and hears only signals emitted from now on. False means that the transfer
    // reported failure or that thirty seconds went by without a signal, which is why the tests
    // expecting a refusal also check the message.
    bool finish()
    {
        QSignalSpy done(console->eventTransfer(), &EventTransfer::finished);
        return done.wait(30000) && done.takeFirst().at(0).toBool();
    }
};

} // namespace

class EventTransferTest : public TestEnv
{
};

TEST_F(EventTransferTest, AnEventExportedOnOneComputerDrawsOnAnotherWithItsSetup)
{
    Station first;
    first.wheel()->chooseLayout(1);
    for (int prize = 1; prize <= 3; ++prize) {
        first.wheel()->nameBox(1, prize)->setText(QStringLiteral("甲奖%1").arg(prize));
        first.wheel()->quantityBox(1, prize)->setText(QStringLiteral("3"));
    }
    first.console->findChild<EggPanel *>()->nameBox(1)->setText(QStringLiteral("甲蛋"));
    writeFile(first.path(QStringLiteral("phonenum.txt")), QByteArray("13800000001\r\n13800000002\r\n"));
    QStringList pictures;
    for (int i = 0; i < 3; ++i) {
        QImage picture(64, 48, QImage::Format_RGB32);
        // Hues 0, 100 and 200 make the pictures differ in their bytes, so the comparison after the
        // import also notices a swapped order.
        picture.fill(QColor::fromHsv(i * 100, 200, 220));
        pictures << first.path(QStringLiteral("广告%1.png").arg(i));
        ASSERT_TRUE(picture.save(pictures.last()));
    }
    first.console->advertisingPage()->setEntries(pictures);
    QDir(first.dir.path()).mkdir(QStringLiteral("voices"));
    writeFile(first.path(QStringLiteral("voices/welcome.mp3")), QByteArray(3000, 'v'));
    auto *voicePage = first.console->findChild<VoicePage *>();
    ASSERT_TRUE(voicePage);
    voicePage->setVoiceDirectory(first.path(QStringLiteral("voices")));
    voicePage->playlist()->addTopLevelItem(new QTreeWidgetItem(QStringList{"welcome.mp3", "2027-01-03 10:00"}));

    {
        // A guest signed in on the photo desk.
        PhotoDatabase photos(first.dir.path());
        ASSERT_EQ(photos.open(), PhotoDatabase::Opening::Opened);
        QImage face(32, 32, QImage::Format_RGB32);
        face.fill(Qt::darkCyan);
        ASSERT_TRUE(photos.append(1, QStringLiteral("张三"), QStringLiteral("13500000005"),
                                  QDateTime::currentDateTime(), QByteArray(4000, 'p'), face));
        photos.close();
    }
    const QString archive = first.path(QStringLiteral("抽奖活动.zip"));
    // The path has to be queued before the click, because the click is what asks for a file.
    dialogs.queueFiles({archive});
    QTest::mouseClick(first.console->findChild<QAbstractButton *>(QStringLiteral("导出活动")), Qt::LeftButton);
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(QFile::exists(archive));
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith(QStringLiteral("活动已导出到"))) << "told";

    Station second;
    // Two things that the import must treat differently: the winner row belongs to this computer
    // and has to survive, while phonenumauto.txt has to go, because the first folder holds no such
    // file.
    second.console->winnersList()->appendWinnerRow(QStringLiteral("13900000009"), QStringLiteral("转盘奖"),
                                                   QStringLiteral("乙的奖"));
    writeFile(second.path(QStringLiteral("phonenumauto.txt")), QByteArray("A001\r\n"));
    dialogs.clear();
    dialogs.queueFiles({archive});
    dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(second.console->findChild<QAbstractButton *>(QStringLiteral("导入活动")), Qt::LeftButton);
    // Counted before finish runs the event loop: by now the question has been asked and answered
    // Yes, while the closing message comes later. The export's message was cleared above, so
    // exactly one is expected.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo) << "asked before anything is replaced";
    ASSERT_TRUE(second.finish());
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith(QStringLiteral("活动已导入"))) << "told";

    EXPECT_EQ(second.wheel()->layout(), 1);
    EXPECT_EQ(second.wheel()->nameBox(1, 2)->text(), QStringLiteral("甲奖2"));
    EXPECT_EQ(second.console->findChild<EggPanel *>()->nameBox(1)->text(), QStringLiteral("甲蛋"));
    EXPECT_EQ(readAll(second.path(QStringLiteral("phonenum.txt"))),
              readAll(first.path(QStringLiteral("phonenum.txt"))));
    EXPECT_FALSE(QFile::exists(second.path(QStringLiteral("phonenumauto.txt")))) << "the lists are the first's";
    {
        PhotoDatabase photos(second.dir.path());
        ASSERT_EQ(photos.open(), PhotoDatabase::Opening::Opened);
        ASSERT_EQ(photos.count(), 1) << "the photo desk's guests come along";
        EXPECT_EQ(photos.guests().value(0).phone, QStringLiteral("13500000005"));
    }
    const QStringList ads = second.console->advertisingPage()->entries();
    ASSERT_EQ(ads.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // An entry has to point into the second station's own pictures folder, not back to the
        // first computer. The bytes are compared index by index, so order counts as well.
        EXPECT_TRUE(ads[i].startsWith(second.path(EventTransfer::picturesFolderName())));
        EXPECT_EQ(readAll(ads[i]), readAll(pictures[i])) << i;
    }
    auto *secondVoice = second.console->findChild<VoicePage *>();
    ASSERT_EQ(secondVoice->playlist()->topLevelItemCount(), 1);
    EXPECT_EQ(secondVoice->playlist()->topLevelItem(0)->text(1), QStringLiteral("2027-01-03 10:00"));
    EXPECT_EQ(readAll(QDir(secondVoice->voiceDirectory()).filePath(QStringLiteral("welcome.mp3"))),
              QByteArray(3000, 'v'));
    ASSERT_EQ(second.console->winnersList()->count(), 1) << "the winners are the second's own";
    const QJsonObject kept = QJsonDocument::fromJson(readAll(second.path(EventKeeper::fileName()))).object();
    EXPECT_EQ(kept.value(QStringLiteral("panels")).toObject().size(), 6) << "the setup is on the second's disk";
    // The staging folder's name starts with a dot, so on Unix-like systems it is listed only with
    // QDir::Hidden; without that flag the check would pass even if the folder had stayed behind.
    EXPECT_TRUE(
        QDir(second.dir.path()).entryList({QStringLiteral(".event-import-*")}, QDir::Dirs | QDir::Hidden).isEmpty())
        << "no staging folder left";

    // A draw on the second computer with the first's prizes.
    second.console->openModePanel(1);
    ASSERT_TRUE(second.wheel()->save());
    second.console->launcher()->startActivity();
    QPointer<WheelDrawScreen> screen = qobject_cast<WheelDrawScreen *>(second.console->launcher()->screen(2));
    ASSERT_TRUE(screen);
    // With automatic stepping off, the test moves the needle itself through model.step, so its
    // motion does not depend on the speed of the machine.
    screen->stage()->setAutoStep(false);
    auto &model = screen->stage()->model();
    screen->spin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->phase() == WheelDrawScreen::Phase::Slowing; }));
    // The loop ends as soon as the needle rests; the limit of 20000 steps keeps a needle that
    // never stops from hanging the test.
    for (int i = 0; i < 20000 && model.isRotating(screen->needleId()); ++i)
        model.step(10);
    // The needle is put at angle 90 by hand before pending events run, so the result is fixed
    // rather than left to the spin. The checks below expect this angle to give the first prize:
    // its quantity falls from 3 to 2, and the new winner row carries its name.
    model.setSpriteAngle(screen->needleId(), 90);
    QCoreApplication::processEvents();
    for (int i = 0; i < 2000 && screen && model.isRotating(screen->needleId()); ++i) {
        model.step(10);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(second.wheel()->quantityBox(1, 1)->text(), QStringLiteral("2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->keypad()->isShown(); }));
    for (QChar c : QStringLiteral("13700000007"))
        screen->keypad()->pressDigit(c.digitValue());
    screen->keypad()->pressEnter();
    // Row 0 is the second station's earlier winner, so the new one is row 1, with a prize name
    // that came from the first computer.
    ASSERT_EQ(second.console->winnersList()->count(), 2);
    EXPECT_EQ(second.console->winnersList()->row(1).prizeName, QStringLiteral("甲奖1"));
    screen->close();
}

TEST_F(EventTransferTest, ANewerDamagedOrForeignFileIsRefusedWithAMessageAndChangesNothing)
{
    Station source;
    source.wheel()->chooseLayout(1);
    source.wheel()->nameBox(1, 1)->setText(QStringLiteral("甲奖"));
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString picturePath = source.path(QStringLiteral("ad.bmp"));
    ASSERT_TRUE(picture.save(picturePath));
    source.console->advertisingPage()->setEntries({picturePath});
    const QString good = source.path(QStringLiteral("good.zip"));
    source.console->eventTransfer()->exportTo(good);
    ASSERT_TRUE(source.finish());
    const QByteArray goodBytes = readAll(good);

    // Writes a small archive by hand so that manifest and setup can be chosen freely. The event is
    // tested with isNull, not isEmpty: the case that passes {} gets no event.json entry, whereas
    // an empty but non-null array would still get one.
    auto archiveWith = [&](const QString &name, const QByteArray &manifest, const QByteArray &event) {
        const QString path = source.path(name);
        ZipWriter zip(path);
        zip.addBytes(QStringLiteral("manifest.json"), manifest, true);
        if (!event.isNull())
            zip.addBytes(QStringLiteral("event.json"), event, true);
        EXPECT_TRUE(zip.close({}));
        return path;
    };
    // toJson indents by default and writes a space after each colon; the version replacement below
    // searches for exactly that spelling and would find nothing in compact output.
    const QByteArray event = QJsonDocument(source.console->eventKeeper()->event()).toJson();
    // The stored picture with one byte changed: its checksum no longer matches.
    QByteArray flipped = goodBytes;
    // BM opens a BMP file, so the search finds where the picture starts inside the archive. The
    // usual headers of such a file take 54 bytes, so 500 bytes further on lies pixel data: the
    // zip's structure stays intact, and it is the checksum that gives the change away.
    const qsizetype at = flipped.indexOf(QByteArray("BM"), 40) + 500;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5a);
    writeFile(source.path(QStringLiteral("flipped.zip")), flipped);
    // A zip's directory stands at its end, so the first half has lost it.
    writeFile(source.path(QStringLiteral("cut.zip")), goodBytes.left(goodBytes.size() / 2));
    writeFile(source.path(QStringLiteral("text.zip")), QByteArray("not an archive at all"));
    const QByteArray newerEvent = QByteArray(event).replace("\"version\": 1", "\"version\": 9");

    // Each case names a file and a part of the message it must bring up. The handmade archives are
    // written while this table is initialised. Versions are checked at two levels: manifest
    // version 2 is refused, and so is a version 1 manifest around a setup of version 9.
    const struct
    {
        const char *name;
        QString path;
        QString message;
    } cases[] = {
        {"cut in half", source.path(QStringLiteral("cut.zip")), QStringLiteral("活动文件已损坏")},
        {"a changed picture", source.path(QStringLiteral("flipped.zip")), QStringLiteral("活动文件已损坏")},
        {"no zip", source.path(QStringLiteral("text.zip")), QStringLiteral("活动文件已损坏")},
        {"another zip", archiveWith(QStringLiteral("other.zip"), QByteArray("{}"), {}),
         QStringLiteral("所选文件不是活动文件")},
        {"a newer archive",
         archiveWith(QStringLiteral("newer.zip"), QByteArray(R"({"format":"prizedraw-event-archive","version":2})"),
                     event),
         QStringLiteral("较新版本")},
        {"a newer setup",
         archiveWith(QStringLiteral("newer-event.zip"),
                     QByteArray(R"({"format":"prizedraw-event-archive","version":1})"), newerEvent),
         QStringLiteral("较新版本")},
        {"a name that leaves the folder",
         archiveWith(QStringLiteral("escape.zip"),
                     QByteArray(R"({"format":"prizedraw-event-archive","version":1,"voice":{"files":["../../x"]}})"),
                     event),
         QStringLiteral("活动文件已损坏")},
    };
    // One target serves all the cases, so a trace left by one refused import would also show in
    // the rounds after it. Its layout 2 differs from the source's layout 1, which makes a partly
    // applied import visible.
    Station target;
    target.wheel()->chooseLayout(2);
    target.wheel()->nameBox(2, 1)->setText(QStringLiteral("乙奖"));
    // If the file does not exist yet, readAll gives an empty array, and the later comparison then
    // demands that it still be absent or empty.
    const QByteArray eventBefore = readAll(target.path(EventKeeper::fileName()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // importFrom takes the path directly, without the file dialog. The count of one message
        // shows that a bad file is refused without first asking whether to replace the setup.
        target.console->eventTransfer()->importFrom(c.path);
        EXPECT_FALSE(target.finish());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(c.message)) << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("本机的设置没有改变")));
        EXPECT_EQ(target.wheel()->layout(), 2);
        EXPECT_EQ(target.wheel()->nameBox(2, 1)->text(), QStringLiteral("乙奖"));
        EXPECT_TRUE(target.console->advertisingPage()->entries().isEmpty());
        EXPECT_EQ(readAll(target.path(EventKeeper::fileName())), eventBefore);
        EXPECT_FALSE(QFile::exists(target.path(EventTransfer::picturesFolderName())));
        EXPECT_TRUE(QDir(target.dir.path())
                        .entryList({QStringLiteral(".event-import-*")}, QDir::Dirs | QDir::Hidden)
                        .isEmpty());
    }
}

// While the console speaks English, the file dialog, the messages and the progress window do too.
TEST_F(EventTransferTest, InEnglishTheTransferSpeaksEnglish)
{
    Station station;
    station.state->setUiLanguage(2);
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    const QString good = station.path(QStringLiteral("good.zip"));
    dialogs.queueFiles({good});
    // exportEvent asks for the path, unlike exportTo, so the dialog's title and filter can be
    // checked too.
    station.console->eventTransfer()->exportEvent();
    ASSERT_TRUE(station.finish());
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Export event"));
    EXPECT_EQ(dialogs.fileRequests[0].filter, QStringLiteral("Event files (*.zip)"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Export event"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("The event was exported to\n")))
        << dialogs.messages[0].text.toStdString();

    dialogs.clear();
    const QString text = station.path(QStringLiteral("text.zip"));
    writeFile(text, QByteArray("not an archive at all"));
    station.console->eventTransfer()->importFrom(text);
    EXPECT_FALSE(station.finish());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Import event"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("The event file is damaged; it cannot be imported.\n"
                                                       "This computer's settings are unchanged."));
    EXPECT_FALSE(dialogs.messages[0].text.contains(chinese));
}

TEST_F(EventTransferTest, StoppingAnExportOrAnImportLeavesEverythingAsItWas)
{
    Station source;
    QByteArray noise(2 * 1024 * 1024, Qt::Uninitialized);
    // Fills the block with a pattern that is the same in each run: the low byte of the product
    // cycles every 256 positions, and the shifted index alters it every 512. At i = 1 the byte is
    // 0xEF, the low byte of 7919; at i = 513 the product ends in 0xEF again, but the shift gives 1
    // and the XOR makes it 0xEE.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919) ^ (i >> 9));
    QStringList ads;
    // Forty files of 2 MiB make 80 MiB, so that a cancel sent straight after the start meets a
    // transfer still under way.
    for (int i = 0; i < 40; ++i) {
        ads << source.path(QStringLiteral("ad%1.jpg").arg(i));
        writeFile(ads.last(), noise);
    }
    source.console->advertisingPage()->setEntries(ads);
    const QString archive = source.path(QStringLiteral("event.zip"));
    source.console->eventTransfer()->exportTo(archive);
    ASSERT_TRUE(source.finish());
    const QByteArray whole = readAll(archive);

    // Stopped at once: the file written before stays, whole, and no temporary file is left beside it.
    dialogs.clear();
    QSignalSpy exported(source.console->eventTransfer(), &EventTransfer::finished);
    // With the setup changed, an export that ran to its end would write different bytes, so
    // equality with the earlier archive shows that it was not replaced.
    source.wheel()->nameBox(1, 1)->setText(QStringLiteral("改过"));
    source.console->eventTransfer()->exportTo(archive);
    source.console->eventTransfer()->cancel();
    // wait reports signals that arrive while it runs, so the stopped transfer has to announce its
    // end from the event loop, not from inside cancel. The signal's argument is false, as for a
    // failure.
    ASSERT_TRUE(exported.wait(30000));
    EXPECT_FALSE(exported.takeFirst().at(0).toBool());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "a stop the operator asked for needs no message";
    EXPECT_EQ(readAll(archive), whole);
    EXPECT_EQ(QDir(source.dir.path()).entryList({QStringLiteral("event.zip*")}, QDir::Files | QDir::Hidden).size(), 1);

    Station target;
    target.wheel()->chooseLayout(2);
    QSignalSpy imported(target.console->eventTransfer(), &EventTransfer::finished);
    target.console->eventTransfer()->importFrom(archive);
    target.console->eventTransfer()->cancel();
    ASSERT_TRUE(imported.wait(30000));
    EXPECT_FALSE(imported.takeFirst().at(0).toBool());
    // The message list has not been cleared since the export was stopped, so this covers both
    // stops.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(target.wheel()->layout(), 2);
    EXPECT_TRUE(target.console->advertisingPage()->entries().isEmpty());
    EXPECT_TRUE(
        QDir(target.dir.path()).entryList({QStringLiteral(".event-import-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

// The event file's dialogs are Qt's own, shown for real: each stands centred over the console wherever the
// console has been moved, also without a window manager, and a cancelled one changes nothing.
TEST(EventTransferDialogs, TheExportAndImportFileDialogsStandCentredOverTheConsole)
{
    QTemporaryDir dir;
    AppState state(dir.path(), QSize(1024, 768));
    ConsoleWindow console(state);
    console.show();
    // Off the screen's centre, with room for the dialog around it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the console's centre about 10 pixels off the screen's in each direction. The checks
    // below allow 4 pixels, so a dialog centred on the screen instead of the console would fail.
    console.move(screen.center() + QPoint(10, 10) - QPoint(console.width() / 2, console.height() / 2));
    for (const QString title : {QStringLiteral("导出活动"), QStringLiteral("导入活动")}) {
        SCOPED_TRACE(title.toStdString());
        console.findChild<QAbstractButton *>(title)->click();
        QFileDialog *dialog = nullptr;
        // click returns while the dialog is still to come or open, so the test turns the event
        // loop until a visible one is found among the console's children. The ASSERT keeps the
        // null pointer from being used if none appears.
        ASSERT_TRUE(turnUntil([&] {
            dialog = console.findChild<QFileDialog *>();
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->windowTitle(), title);
        const QPoint centre = dialog->frameGeometry().center();
        const QPoint wanted = console.frameGeometry().center();
        EXPECT_TRUE(screen.adjusted(-4, -4, 4, 4).contains(dialog->frameGeometry()));
        EXPECT_LE(std::abs(centre.x() - wanted.x()), 4);
        EXPECT_LE(std::abs(centre.y() - wanted.y()), 4);
        dialog->reject();
        // The rejected dialog has to be gone before the next round, or findChild could pick up the
        // old export dialog for the import.
        ASSERT_TRUE(turnUntil([&] { return console.findChild<QFileDialog *>() == nullptr; }));
    }
    EXPECT_EQ(Dialogs::standing(), 0);
}
