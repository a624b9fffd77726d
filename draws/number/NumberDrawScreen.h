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

class AppState;
class ClockDisplay;
class NumberPanel;
class PictureButton;
class PrizeColumn;
class QLabel;
class SeedCommitmentLabel;
class QLineEdit;
class QTimer;
class WinnersList;

// The number draw's full-screen stage `NumberDrawScreen`.
//
// Waiting: a seven-segment clock, the announced draw time and, for customer entry, a box where
// participants add their numbers to "phonenum.txt". At the draw minute the screen switches to the four
// prize columns and runs the draw inside its timer handler: entries roll across the banner, and the fourth,
// third, second and first prizes are drawn in that order, automatically or one winner per space-bar press.
// Each winner is shown masked, read aloud character by character, and appended to the console's winners
// list. Then the end is announced and the screen closes itself.
//
// The pool and the record's participant list are prepared on a worker from the moment the screen opens
// (again after every number added on the screen); the draw minute takes them when the file is still the
// one read, and otherwise reads it again. The music and the roll start on time either way; the first winner
// waits, rolling, until the list's hash is known and the record is written.
//
// The screen is handed the narrow things it uses: the number panel (names, quantities and settings), the
// winners list and the console to bring back on F12. Every wait of the draw stops once the screen is
// closing: the draw unwinds without touching anything more, and the screen deletes itself only after the
// draw has returned.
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
    const ParticipantPool &pool() const;
    // The record of this draw, started when the first winner is picked (see DrawRecord).
    const DrawRecorder &drawRecord() const { return m_record; }

    // The banner lines of a draw that could not go on.
    static QString poolRanOutText() { return QStringLiteral("参与号码不足,抽奖已停止"); }
    static QString badQuantityText() { return QStringLiteral("奖品数量有误,抽奖已停止"); }
    // What the entry box shows for a moment after a number was added.
    static QString confirmationText() { return QStringLiteral("加入成功"); }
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
    void runDraw();
    bool runAutomaticStep(int step);
    bool runManualStep(int step);
    bool afterStep(int step);
    bool rollFrame();
    Pick pickAndRecord(int step, QString *winner);
    bool readAloud(const QString &entry);
    DrawListPreparation::Source poolSource() const;
    void prepareList();
    bool takePreparedPool();
    void startRecord();
    bool commitRecord();
    // Starts the record with the prepared list (once it is done).
    void keepRecord();
    void stopDraw(const QString &line);
    void finish();

    bool wait(int ms);
    bool closing() const { return m_closing; }
    bool muted() const;
    void play(const QString &sound, bool loop = false);

    void onAddEntry();
    void bringConsoleBack();
    void releaseFiles();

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
    std::shared_ptr<const ParticipantPool> m_pool;
    QDateTime m_drawStarted;
    QList<DrawRecord::Prize> m_recordPrizes;
    QString m_winnersText;
    DrawRecorder m_record;
    DrawChance m_chance;
    std::uint32_t m_winnerNumber = 0;
    QString m_drawTimeText;
    Phase m_phase = Phase::Waiting;
    int m_handlersRunning = 0;
    bool m_closing = false;
    bool m_soundStarted = false;
    bool m_adding = false;
};
