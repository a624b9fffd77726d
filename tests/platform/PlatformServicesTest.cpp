#include "TestEnv.h"

#include "platform/Clock.h"
#include "formats/Picture.h"
#include "platform/Random.h"
#include "platform/SdlSoundBackend.h"
#include "formats/TextFile.h"
#include "platform/TimeScale.h"
#include "platform/UserRegistry.h"
#include "platform/TerminationWatcher.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace {

class PlatformServices : public TestEnv
{
};

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST_F(PlatformServices, PicturesDecodeThroughTheirLibrariesAndReportTheirSize)
{
    QImage source(40, 30, QImage::Format_ARGB32);
    source.fill(QColor(200, 10, 20, 128));
    struct Case
    {
        const char *format;
        bool alpha;
    };
    for (const Case c : {Case{"PNG", true}, Case{"JPEG", false}, Case{"BMP", false}, Case{"GIF", false}}) {
        const QByteArray bytes = encoded(source, c.format);
        if (bytes.isEmpty())
            continue; // a format this Qt build cannot write
        const QImage decoded = Picture::decode(bytes);
        ASSERT_FALSE(decoded.isNull()) << c.format;
        EXPECT_EQ(decoded.size(), QSize(40, 30)) << c.format;
        EXPECT_EQ(Picture::bytesSize(bytes), QSize(40, 30)) << c.format;
        if (c.alpha)
            EXPECT_EQ(qAlpha(decoded.pixel(5, 5)), 128);
        const QString file = path(QStringLiteral("图片.%1").arg(QLatin1String(c.format)));
        TextFile::writeBytes(file, bytes);
        EXPECT_EQ(Picture::fileSize(file), QSize(40, 30)) << c.format;
    }
    // Truncated, foreign and empty bytes decode to nothing, and have no size.
    const QByteArray png = encoded(source, "PNG");
    EXPECT_TRUE(Picture::decode(png.left(png.size() / 2)).isNull());
    EXPECT_TRUE(Picture::decode(QByteArray("not a picture at all")).isNull());
    EXPECT_TRUE(Picture::decode(QByteArray()).isNull());
    EXPECT_FALSE(Picture::fileSize(path("missing.png")).isValid());
    const QByteArray jpeg = encoded(QImage(64, 64, QImage::Format_RGB32), "JPEG");
    EXPECT_TRUE(Picture::decode(jpeg.left(20)).isNull());
}

TEST_F(PlatformServices, TimeScaleScalesWaitsAndKeepsTimersTurning)
{
    TimeScale::setFactor(0.5);
    EXPECT_EQ(TimeScale::scaled(1000), 500);
    EXPECT_EQ(TimeScale::scaled(-5), 0);
    TimeScale::setFactor(0.0);
    EXPECT_EQ(TimeScale::scaled(1000), 0);
    EXPECT_EQ(TimeScale::scaledPeriod(100), 1);
}

TEST_F(PlatformServices, RandomNumbersStayInRangeAndCanBeFixedOrScripted)
{
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::uniform(6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(Random::uniform(0), 1);

    Random::fixSeed(42);
    Random::seedFromClock();
    const int a = Random::uniform(1000000);
    Random::seedFromClock();
    EXPECT_EQ(Random::uniform(1000000), a);

    Random::script({3, 99, -4});
    EXPECT_EQ(Random::uniform(10), 3);
    EXPECT_EQ(Random::uniform(10), 10);
    EXPECT_EQ(Random::uniform(10), 1);
}

TEST_F(PlatformServices, ClockCanBeSetAndNamesDaysWithoutLeadingZeros)
{
    Clock::setNow(QDateTime(QDate(2010, 12, 30), QTime(23, 59, 59)));
    EXPECT_EQ(Clock::dateText(Clock::today()), QStringLiteral("2010年12月30日"));
    Clock::advance(1000);
    EXPECT_EQ(Clock::dateText(Clock::today()), QStringLiteral("2010年12月31日"));
    EXPECT_EQ(Clock::dateText(QDate(2026, 1, 5)), QStringLiteral("2026年1月5日"));
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
}

TEST_F(PlatformServices, PerUserValueIsKeptInTheUsersSettings)
{
    ASSERT_TRUE(UserRegistry::writeValue(QStringLiteral("temp"), 0x1234abcd));
    EXPECT_EQ(UserRegistry::readValue(QStringLiteral("temp")), 0x1234abcdu);
}

TEST_F(PlatformServices, SdlSoundWorksWithTheSilentDriver)
{
    // No audio device here: the backend falls back to SDL's dummy driver and never fails.
    SdlSoundBackend sdl;
    const QString mp3 = path("Winning.mp3");
    ASSERT_TRUE(Sound::exportResource(QStringLiteral(":/sounds/wheel/Winning.mp3"), mp3));
    EXPECT_GT(sdl.lengthMs(mp3), 100);
    EXPECT_EQ(sdl.lengthMs(path("missing.mp3")), -1);
    EXPECT_EQ(sdl.start(SoundChannel::Music, QStringLiteral(":/no/such/sound.wav"), true, {}), 0);

    // The three channels play at once: an announcement (the MP3 streamed by name), the music (the same MP3
    // decoded whole, in a loop) and an effect; the effect's end comes from the mixer, on this thread.
    bool effectEnded = false, announcementEnded = false;
    const int voice = sdl.start(SoundChannel::Announcement, mp3, false, [&] { announcementEnded = true; });
    const int music = sdl.start(SoundChannel::Music, mp3, true, {});
    const int effect = sdl.start(SoundChannel::Effect, QStringLiteral(":/sounds/keypad/digit2.wav"), false,
                                 [&] { effectEnded = true; });
    EXPECT_GT(voice, 0);
    EXPECT_GT(music, 0);
    EXPECT_GT(effect, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return effectEnded; }, 5000));
    // Stopped sounds never report an end.
    sdl.stop(voice);
    sdl.stop(music);
    QTest::qWait(50);
    EXPECT_FALSE(announcementEnded);
}

// A device with nothing to play is closed (SDL would mix silence for it all day) and opens again for the next sound;
// one that still plays a loop or a voice stays open.
TEST_F(PlatformServices, AnSdlDeviceWithNothingToPlayClosesAndOpensAgainForTheNextSound)
{
    SdlSoundBackend sdl;
    const QString digit = QStringLiteral(":/sounds/keypad/digit2.wav");
    bool ended = false;
    ASSERT_GT(sdl.start(SoundChannel::Effect, digit, false, [&] { ended = true; }), 0);
    const int loop = sdl.start(SoundChannel::Music, digit, true, {});
    ASSERT_GT(loop, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    sdl.closeIfSilent();
    EXPECT_TRUE(sdl.isDeviceOpen()) << "the loop still plays";

    sdl.stop(loop);
    sdl.closeIfSilent();
    EXPECT_FALSE(sdl.isDeviceOpen());

    // Opened again by the next sound, built-in sounds decoded anew, and its end still reported.
    ended = false;
    EXPECT_GT(sdl.start(SoundChannel::Effect, digit, false, [&] { ended = true; }), 0);
    EXPECT_TRUE(sdl.isDeviceOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    // Or ahead of it, on the worker.
    sdl.closeIfSilent();
    ASSERT_FALSE(sdl.isDeviceOpen());
    sdl.prepare();
    EXPECT_TRUE(sdl.isDeviceOpen());
    ended = false;
    EXPECT_GT(sdl.start(SoundChannel::Effect, digit, false, [&] { ended = true; }), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
}

// The device opened ahead by a worker serves the first sound as one opened at that sound would, and a backend
// destroyed while its worker may still be opening closes the device all the same (the next one can open it).
TEST_F(PlatformServices, AnSdlDeviceOpenedAheadServesTheFirstSoundAndClosesUnused)
{
    {
        SdlSoundBackend unused;
        unused.prepare();
    }
    SdlSoundBackend sdl;
    sdl.prepare();
    sdl.prepare();
    bool ended = false;
    const int effect =
        sdl.start(SoundChannel::Effect, QStringLiteral(":/sounds/keypad/digit2.wav"), false, [&] { ended = true; });
    EXPECT_GT(effect, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
}

} // namespace

namespace {

TEST(TerminationSignals, ATerminationSignalArrivesOnTheGuiThread)
{
    TerminationWatcher watcher;
    int received = 0;
    QObject::connect(&watcher, &TerminationWatcher::terminationRequested, [&](int number) { received = number; });
    ::raise(SIGTERM);
    for (int i = 0; i < 100 && received == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(received, SIGTERM);
}

} // namespace
