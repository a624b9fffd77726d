#pragma once
#include "draws/number/DrawListPreparation.h"
#include "draws/number/ParticipantPool.h"
#include "platform/DrawChance.h"
#include "records/DrawRecorder.h"

#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class AppState;
class ClockDisplay;
class NumberPanel;
class PhoneHall;
class HallSignInCard;
class PictureButton;
class PrizeColumn;
class QLabel;
class SeedCommitmentLabel;
class QLineEdit;
class QTimer;
class SequenceScope;
class TodaysWinners;
class WinnerWall;
class WinnersList;

// The number draw's full-screen stage `NumberDrawScreen`.
//
// Waiting: a seven-segment clock, the announced draw time and, for customer entry, a box where
// participants add their numbers to "phonenum.txt". At the draw minute the screen switches to the four
// prize columns and runs the draw as a sequence of its own: entries roll across the banner, and the fourth,
// third, second and first prizes are drawn in that order, automatically or one winner per space-bar press.
// Each winner is shown masked, read aloud character by character, and appended to the console's winners
// list. A prize whose "每次抽出" count is above 1 gives that many winners per press (or per automatic round)
// at once: drawn one after another by the seed as single winners are, appended in that order, shown together
// on a WinnerWall with one reveal (a page at a time when they are more than a page holds), and the class is
// read out instead of every number. Then the end is announced and the screen closes itself.
//
// The draw and the add button's confirmation are coroutines on the screen's SequenceScope: every wait
// returns to the one event loop, so the console, the voice schedule and the slideshow go on at their own
// pace meanwhile. Input during the waits: before the draw the entry box, its add button, F12 in the box and
// Esc (the screen goes); while the draw runs the space bar (flips the space toggle, which only the manual
// roll reads), Delete (forfeits the winner shown, see below) and Esc (asks, then ends the activity); after
// the draw stopped or ended Esc. Anything else is ignored.
//
// An absent winner is forfeited with Delete, or with the button the console's winners page shows for that
// row (through WinnersList::requestForfeit): "弃奖" covers the winner, the row is marked forfeited in the
// winners list, the record marks the winner, and the place goes back to the prize, to be drawn again from
// the rest of the pool (the forfeited entry stays refused). The same key or button undoes it until the next
// winner is drawn; a prize's last winner stays forfeitable for a moment before the next prize. Of a wall, the
// absent winner is chosen on the winners page (Delete cannot tell which): the tile is stamped "弃奖". With nobody
// left to draw the forfeit is refused and the screen says so. Closing the screen, however it happens, ends its
// sequences at their next step: they touch nothing more, and the screen is deleted only once they have ended.
//
// The pool and the record's participant list are prepared on a worker from the moment the screen opens
// (again after every number added on the screen); the draw minute takes them when the file is still the
// one read, and otherwise reads it again. The music and the roll start on time either way; the first winner
// waits, rolling, until the list's hash is known and the record is written.
//
// The screen is handed the narrow things it uses: the number panel (names, quantities and settings), the
// winners list and the console to bring back on F12. The prize table and the automatic and voice toggles are
// read from the panel once, at the draw minute: what the operator types there while the draw runs changes
// neither the draw nor its record (in manual mode the quantity boxes show the count going down). It lays itself out for
// the draw-screen size it was opened with and keeps that size while it is open.
class SoundPlayer;

class NumberDrawScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Phase {
        Waiting, // clock running until the draw minute
        Drawing, // the draw runs; Esc asks before it ends the activity
        Stopped, // the draw could not go on (no pool, pool ran out, quantity never reaching "0")
        Ended    // every prize drawn; the screen is about to close
    };

    NumberDrawScreen(AppState &state, NumberPanel *panel, WinnersList *winners, QWidget *console);
    ~NumberDrawScreen() override;

    Phase phase() const { return m_phase; }
    // Every winner of this draw, each followed by "#".
    QString winnersText() const { return m_winnersText; }
    // The pool drawn from (without the earlier winners when they are excluded).
    const ParticipantPool &pool() const;
    // The record of this draw, started when the first winner is picked (see DrawRecord).
    const DrawRecorder &drawRecord() const { return m_record; }
    // The phones' hall of a draw of phone sign-ins (null for the other sources).
    PhoneHall *phoneHall() const;

    // The banner lines of a draw that could not go on.
    static QString poolRanOutText() { return QStringLiteral("参与号码不足,抽奖已停止"); }
    static QString badQuantityText() { return QStringLiteral("奖品数量有误,抽奖已停止"); }
    static QString badPerPressText() { return QStringLiteral("每次抽出人数有误,抽奖已停止"); }
    // The wall on view (hidden between presses).
    const WinnerWall *wall() const { return m_wall; }
    // What the entry box shows for a moment after a number was added.
    static QString confirmationText() { return QStringLiteral("加入成功"); }
    // Shown over a winner who was forfeited, and what a forfeit with nobody left to draw says.
    static QString forfeitText() { return QStringLiteral("弃奖"); }
    static QString noneLeftToRedrawText() { return QStringLiteral("奖池中已没有其他号码，不能弃奖"); }
    // Asked when Esc is pressed while the draw runs.
    static QString leaveQuestion() { return QStringLiteral("要结束本次抽奖活动吗?"); }

signals:
    // Each roll frame: the entry shown on the banner.
    void frameShown(const QString &entry);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Pick { Taken, RanOut, Closed };

    void buildControls();
    void layOut();
    QRect scaled(int x, int y, int w, int h) const;
    int scaledFont(int designPixels) const;
    void moveArrow(int step);

    void onTick();
    // From the draw minute to the end of the draw.
    QCoro::Task<> drawSequence();
    QCoro::Task<bool> takePreparedPool();
    // The earlier-winners rule: today's winners leave the pool (the database's look-up is awaited).
    QCoro::Task<bool> excludeEarlierWinners();
    void lookUpTodaysWinners();
    QCoro::Task<bool> runAutomaticStep(int step);
    QCoro::Task<bool> runManualStep(int step);
    void nextStep(int step);
    // Whether a forfeit gave a place of this prize back after its last winner was drawn.
    bool placeFreed(int step) const;
    // Forfeits the winner shown, or undoes that forfeit; false (and a notice) when it cannot be done.
    bool toggleForfeit(int index);
    static QString wallLine(int standing);
    void closeForfeit();
    void onForfeitRequested(int row);
    QCoro::Task<> showNotice(QString text);
    QCoro::Task<bool> rollFrame();
    QCoro::Task<Pick> pickAndRecord(int step, bool manual);
    // A wall: count winners of the step drawn at once, shown together, the class read out.
    QCoro::Task<Pick> pickWall(int step, int count, bool manual);
    QCoro::Task<bool> readAloud(QString entry);
    QCoro::Task<> finish();
    // The prize table and the toggles as the draw starts.
    void takeSettings();
    // A winner is committed only against a known list: until its hash is known the roll goes on.
    QCoro::Task<bool> commitRecord();
    DrawListPreparation::Source poolSource() const;
    void prepareList();
    void startRecord();
    // Starts the record with the prepared list (once it is done).
    void keepRecord();
    void stopDraw(const QString &line);

    bool muted() const;
    void play(const QString &sound, bool loop = false);

    void onAddEntry();
    // "加入成功" in the box for a moment; the box takes nothing meanwhile.
    QCoro::Task<> confirmAdded();
    void bringConsoleBack();
    void releaseFiles();
    void openPhoneSignIn();
    void closePhoneSignIn();

    AppState &m_state;
    QPointer<NumberPanel> m_panel;
    QPointer<WinnersList> m_winners;
    QPointer<QWidget> m_console;

    QLabel *m_banner = nullptr;
    PrizeColumn *m_columns[4] = {};
    QLabel *m_arrow = nullptr;
    QLabel *m_drawTime = nullptr;
    QLineEdit *m_entry = nullptr;
    PictureButton *m_addButton = nullptr;
    QLabel *m_bottomBanner = nullptr;
    SeedCommitmentLabel *m_commitment = nullptr;
    // The phone sign-in (participant source 4): the hall that serves the phones, its card, and the list's
    // commitment once sign-in has closed.
    QPointer<PhoneHall> m_hall;
    HallSignInCard *m_hallCard = nullptr;
    SeedCommitmentLabel *m_listCommitment = nullptr;
    ClockDisplay *m_clock = nullptr;
    QTimer *m_timer = nullptr;
    SoundPlayer *m_sound = nullptr;

    QPixmap m_waitingBackground;
    QPixmap m_drawBackground;
    QPixmap m_entryArea;
    QPixmap m_scaledBackground;
    bool m_drawBackgroundOn = false;

    QFile m_participantFile;
    // Read and written out on a worker while the screen waits (see DrawListPreparation).
    std::unique_ptr<DrawListPreparation> m_preparation;
    // The list as read (what the record's list holds) and the pool drawn from.
    std::shared_ptr<const ParticipantPool> m_listPool;
    std::shared_ptr<const ParticipantPool> m_pool;
    // Today's winners in the winners database, read on a worker from the moment the screen opens.
    std::unique_ptr<TodaysWinners> m_todaysWinners;
    QLabel *m_leftOut = nullptr;
    QLabel *m_forfeitStamp = nullptr;
    WinnerWall *m_wall = nullptr;
    // "每次抽出" of each step as the draw started (0: not a valid count).
    int m_perPress[4] = {1, 1, 1, 1};
    QLabel *m_notice = nullptr;
    int m_noticeSerial = 0;
    // The winners of the last press (one, or a wall), who can be forfeited until the next winner is drawn or
    // the prize is done.
    struct Shown
    {
        std::uint32_t number = 0; // in the record
        int step = -1;
        int row = -1; // in the winners list
        QString entry;
        QString masked;
        bool forfeited = false;
        bool onWall = false;
    };
    QList<Shown> m_shown;
    int m_wallStanding = 0;
    // Winners of each prize step that stand (not forfeited), in automatic mode.
    qint64 m_given[4] = {};
    bool m_exclude = false;
    QDateTime m_drawStarted;
    // The prize table as the draw started, fourth prize first: the draw gives these prizes and its record
    // names them, whatever is typed into the panel meanwhile. In manual mode `m_left` counts them down (the
    // panel's quantity boxes show the count).
    QList<DrawRecord::Prize> m_prizes;
    QString m_left[4];
    bool m_automatic = true;
    bool m_muted = false;
    QString m_winnersText;
    DrawRecorder m_record;
    DrawChance m_chance;
    std::uint32_t m_winnerNumber = 0;
    // The draw-screen size when the screen opened: an open screen keeps it.
    QSize m_size;
    Phase m_phase = Phase::Waiting;
    bool m_closing = false;
    bool m_soundStarted = false;
    bool m_adding = false;
    // Last: sequences ended on the way out still find everything above whole.
    // Esc's question stands.
    bool m_asking = false;
    SequenceScope *m_sequences = nullptr;
};
