/*
 * Checks how several SoundPlayer objects share the announcement, music and effect channels: an
 * announcement lowers the music level while it lasts, and each player replaces or stops only its
 * own sounds. The recorder named sounds takes the place of real output. With
 * setEndsAtOnce(channel, false) a sound stays in playing() until the test finishes it or its
 * player stops it.
 */
#include "TestEnv.h"

#include "platform/SoundPlayer.h"

#include <QTest>

namespace {

class SoundMixer : public TestEnv
{
protected:
    const QString kFanfare = QStringLiteral(":/sounds/wheel/Winning.mp3");
    const QString kKey = QStringLiteral(":/sounds/keypad/digit1.wav");
    // The tests announce from a file on disk, so the built-in MP3 is exported to one first.
    QString voiceFile()
    {
        const QString file = path(QStringLiteral("voice.mp3"));
        Sound::exportResource(kFanfare, file);
        return file;
    }
};

TEST_F(SoundMixer, AFanfareDuringAnAnnouncementPlaysBesideItDuckedAndIsRestoredAfter)
{
    sounds.setEndsAtOnce(SoundChannel::Announcement, false);
    sounds.setEndsAtOnce(SoundChannel::Music, false);
    SoundPlayer voicePage, screen;
    const int voice = voicePage.announce(voiceFile());
    // The level drops as soon as the announcement starts, before there is any music, so a fanfare
    // that starts later is lowered as well.
    EXPECT_EQ(sounds.volume(SoundChannel::Music), Sound::kDuckedLevel);
    screen.play(kFanfare);
    screen.effect(kKey);
    EXPECT_EQ(sounds.playing(SoundChannel::Announcement).size(), 1);
    EXPECT_EQ(sounds.playing(SoundChannel::Music).size(), 1);
    EXPECT_EQ(sounds.playing(SoundChannel::Effect).size(), 1);
    EXPECT_EQ(sounds.volume(SoundChannel::Effect), 1.0);

    QList<std::pair<int, bool>> finished;
    QObject::connect(&voicePage, &SoundPlayer::finished, [&](int id, bool toTheEnd) {
        finished.append({id, toTheEnd});
    });
    // The id that announce() returned is also the recorder's id for the sound, and it comes back
    // in the finished signal.
    sounds.finish(voice);
    EXPECT_EQ(finished, (QList<std::pair<int, bool>>{{voice, true}}));
    EXPECT_FALSE(voicePage.isAnnouncing());
    EXPECT_EQ(sounds.volume(SoundChannel::Music), 1.0);
    EXPECT_EQ(sounds.playing(SoundChannel::Music).size(), 1) << "the fanfare plays on";

    // A stopped announcement restores the level too.
    voicePage.announce(voiceFile());
    EXPECT_EQ(sounds.volume(SoundChannel::Music), Sound::kDuckedLevel);
    voicePage.stopAnnouncement();
    EXPECT_EQ(sounds.volume(SoundChannel::Music), 1.0);
    // A stopped announcement emits finished as well, with false; without that, the last entry
    // would still be {voice, true} from the first one.
    EXPECT_FALSE(finished.last().second);
}

TEST_F(SoundMixer, AWindowsSoundsReplaceAndStopOnlyItsOwn)
{
    sounds.setEndsAtOnce(SoundChannel::Music, false);
    sounds.setEndsAtOnce(SoundChannel::Announcement, false);
    SoundPlayer voicePage;
    voicePage.announce(voiceFile());
    auto screenA = std::make_unique<SoundPlayer>();
    SoundPlayer screenB;
    screenA->play(kFanfare, true);
    screenB.play(kKey, true);
    // A new current sound replaces the window's own, not the other window's.
    screenA->play(kKey, true);
    // Three play() calls leave two entries: the second sound of screenA took the place of its
    // fanfare, and screenB kept its own.
    const QList<SoundRecorder::Playing> music = sounds.playing(SoundChannel::Music);
    ASSERT_EQ(music.size(), 2);
    EXPECT_EQ(music[0].source, kKey);
    EXPECT_EQ(music[1].source, kKey);
    // A window that closes takes its sounds with it, and only those.
    screenA.reset();
    EXPECT_EQ(sounds.playing(SoundChannel::Music).size(), 1);
    EXPECT_EQ(sounds.playing(SoundChannel::Announcement).size(), 1);
    EXPECT_TRUE(screenB.isPlaying());
}

TEST_F(SoundMixer, ASoundThatCannotPlayIsNoSound)
{
    SoundPlayer player;
    // An id of 0 means that nothing started; sounds that do start have ids above 0.
    EXPECT_EQ(player.play(QString()), 0);
    EXPECT_EQ(player.announce(path(QStringLiteral("missing.mp3"))), 0);
    EXPECT_FALSE(player.isAnnouncing());
    // A failed announcement must not lower the music, because no end would follow to bring the
    // level back.
    EXPECT_EQ(sounds.volume(SoundChannel::Music), 1.0);
}

} // namespace
