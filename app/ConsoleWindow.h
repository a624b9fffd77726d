#pragma once
// The settings console: the first and main window, 800×400 with rounded corners and no system title bar.
//
// How the pieces fit: main() creates the AppState and this window. The window builds its header strip
// (four navigation heads, minimise, close) and every page and settings panel as a child container that
// starts out of sight below the window; ConsoleNavigation's table says which head shows, hides and moves
// which of them. The pages are classes of their own (RedemptionPage around the WinnersList,
// AdvertisingPage, VoicePage, the mode settings panels), so a draw mode is added as a folder and a panel
// here. Draw screens are separate top-level windows; they get the narrow things they use (their panel,
// the winners list, the AppState), never this window. Every close request runs the same orderly
// shutdown: the advertising list is saved, then the winners of the run; if they cannot be saved the
// console stays open.
//
// Start-up: the program builds only what the first paint shows (the header, the mode page's tiles, flag and
// buttons, the clock) and the rest (pages, settings panels, the winners database, the style of the cards) on the
// first turn of the event loop after that paint; whatever the operator does first builds it at once if it is not
// there yet. Tests build everything in the constructor.
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <qcoro/qcorotask.h>

class ActivityLauncher;
class EventKeeper;
class EventTransfer;
class AdvertisingPage;
class DisplayPage;
class AlphaPicture;
class AppState;
class ClockDisplay;
class ModeTile;
class PictureButton;
class QLabel;
class QPushButton;
class QTimer;
class RedemptionPage;
class VoicePage;
class WinnersDatabase;
class SharedDatabaseMark;
class WinnersList;

class ConsoleWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Build { AllAtOnce, FirstViewFirst };
    explicit ConsoleWindow(AppState &state, QWidget *parent = nullptr, Build build = Build::AllAtOnce);
    ~ConsoleWindow() override;

    AppState &state() { return m_state; }
    WinnersList *winnersList() const { return m_winners; }
    WinnersDatabase *winnersDatabase() const { return m_database; }
    AdvertisingPage *advertisingPage() const { return m_adsPage; }
    DisplayPage *displayPage() const { return m_displayPage; }
    RedemptionPage *redemptionPage() const { return m_redemptionPage; }
    AlphaPicture *flagPicture() const { return m_flagPicture; }
    ActivityLauncher *launcher() const { return m_launcher; }
    // The event's setup on disk ("event.json"), once everything is built.
    EventKeeper *eventKeeper() const { return m_event; }
    // "导出活动" and "导入活动".
    EventTransfer *eventTransfer() const { return m_eventTransfer; }
    // The mode tiles in the order number, wheel, photo, dice, eggs, poker.
    ModeTile *modeTile(int index) const { return m_tiles[index]; }
    ClockDisplay *clock() const { return m_clock; }

    // Everything beyond the first view exists.
    bool isBuilt() const { return m_built; }
    // Builds what the first paint did not need, once.
    void ensureBuilt();

    // The head whose page is on view (1 to 4).
    int activeHead() const { return m_activeHead; }

    // The orderly shutdown of the close head. True when the process may end; false when the winners
    // could not be saved and the console stays open.
    bool shutdown();

    // What a double-click on a mode tile does (index in tile order): brings the mode's settings panel into
    // view over the mode page, animates only that tile and runs the mode's opening steps.
    void openModePanel(int index);

public slots:
    void showModePage();
    void showRedemptionPage();
    void showVoicePage();
    void showAdvertisingPage();
    // The display panel, reached from its own button in the header strip; no head is active meanwhile.
    void showDisplayPanel();
    // "新建活动": after a question, every panel back to its form defaults (the winners stay).
    void startNewEvent();
    // The double-click on the flag: Chinese ↔ English for the console and every panel.
    void toggleLanguage();

signals:
    // The shutdown succeeded; the process should end with exit code 0.
    void shutdownCompleted();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildHeader();
    void buildPages();
    void buildModePage();
    void buildRest();
    PictureButton *makeHead(const QString &name, const QString &pictureKey, int x);
    QWidget *makeContainer(const QString &name, int left, int width, int height);
    QWidget *createSettingsPanel(int index);
    void registerDrawScreens();
    void activateHead(int number);
    void applyPlacement(int number);
    void onClockTick();
    void applyLanguage(int language);
    void describeAbout(int language);
    // The console's tooltips in the language; head (1 to 4) gives that page's too, 0 only those given already.
    void describeTips(int language, int head);
    void buildClock();
    void createSealMarks();
    void buildEventButtons();
    void keepEvent();
    // True (and the operator told) while a draw screen is open.
    bool refuseWhileDrawing(const QString &title);
    // The settings page named another winners database (empty: the local file).
    void useWinnersDatabase(const QString &uri);
    void showWinnersDatabaseState();
    // After a failed save of the winners: whether the operator leaves anyway (the journal keeps them).
    QCoro::Task<bool> askToLeaveWithoutSave();
    void showExitNotice(bool shown);

    AppState &m_state;
    WinnersList *m_winners = nullptr;
    WinnersDatabase *m_database = nullptr;
    PictureButton *m_heads[4] = {};
    PictureButton *m_minimise = nullptr;
    PictureButton *m_close = nullptr;
    PictureButton *m_startActivity = nullptr;
    PictureButton *m_stopActivity = nullptr;
    RedemptionPage *m_redemptionPage = nullptr;
    AdvertisingPage *m_adsPage = nullptr;
    DisplayPage *m_displayPage = nullptr;
    PictureButton *m_displayEntry = nullptr;
    QWidget *m_aboutSpot = nullptr;
    VoicePage *m_voicePage = nullptr;
    QWidget *m_flagBox = nullptr;
    AlphaPicture *m_flagPicture = nullptr;
    QTimer *m_clockTimer = nullptr;
    ActivityLauncher *m_launcher = nullptr;
    EventKeeper *m_event = nullptr;
    EventTransfer *m_eventTransfer = nullptr;
    QPushButton *m_newEvent = nullptr;
    QPushButton *m_exportEvent = nullptr;
    QPushButton *m_importEvent = nullptr;
    ModeTile *m_tiles[6] = {};
    ClockDisplay *m_clock = nullptr;
    QPixmap m_background;
    int m_activeHead = 0;
    bool m_shutDown = false;
    // The save of the winners at close: a shared server answers on its worker, later.
    enum class ExitSave { NotStarted, Running, Saved, Failed };
    ExitSave m_exitSave = ExitSave::NotStarted;
    int m_inShutdown = 0;
    // The shutdown's questions (settling an activity, leaving without a save) stand without a loop of their own;
    // an answer given inside the call that asked is taken there, a later one closes the console again.
    bool m_settling = false;
    bool m_settledInCall = false;
    bool m_askingToLeave = false;
    bool m_inLeaveQuestion = false;
    int m_leaveAnsweredInCall = -1;
    bool m_leaveUnsaved = false;
    SharedDatabaseMark *m_databaseMark = nullptr;
    // Stands over the console while the save at close waits for a shared server.
    QLabel *m_exitNotice = nullptr;
    bool m_painted = false;
    bool m_built = false;
    bool m_buildAfterPaint = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
