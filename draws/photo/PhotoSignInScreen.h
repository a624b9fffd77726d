#pragma once
// The photo screen (`PhotoSignInScreen`): a sign-in desk, then either the photo draw or the export of the
// sign-in list, as the photo panel chooses.
//
// How the pieces fit: the screen stands on GameScreen (the 1024×768 design scaled to the display, waits
// that survive a close, Esc, `DrawMode` back to 0 at the end). The capture window (platform) shows the
// camera and takes the snapshot; PhotoDatabase keeps the guests in "photo.edb"; PhotoRules holds the text
// rules (masks, export lines, file names). Settings are read from the PhotoPanel whenever they are needed,
// winners go to the console's WinnersList, and the way back to the console is a function handed in, so the
// screen never sees the console window.
#include "draws/game/GameScreen.h"
#include "draws/photo/PhotoDatabase.h"
#include "platform/DrawChance.h"
#include "records/DrawRecorder.h"

#include <QPointer>
#include <functional>
#include <memory>

class CaptureWindow;
class PhotoFrame;
class PhotoPanel;
class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class SeedCommitmentLabel;
class WinnersList;

class PhotoSignInScreen : public GameScreen
{
    Q_OBJECT
public:
    enum class Phase {
        SignIn,  // the camera runs, guests sign in
        Stage,   // the draw stage is prepared: sign-in controls gone
        Drawing, // the draw runs
        Ended    // every tier drawn, the screen is about to close
    };

    // Opens the photo table and builds the screen; when the table cannot be created or opened the operator
    // is told and nullptr is returned (nothing else is closed).
    static PhotoSignInScreen *open(AppState &state, PhotoPanel *panel, WinnersList *winners,
                                   std::function<void()> backToConsole);
    ~PhotoSignInScreen() override;

    Phase phase() const { return m_phase; }
    PhotoDatabase &database() { return *m_db; }
    // The record of the draw, started when the start button is pressed (see DrawRecord).
    const DrawRecorder &drawRecord() const { return m_record; }
    CaptureWindow *captureWindow() const { return m_capture; }
    // The preview interval of the capture window, in milliseconds.
    static constexpr int kPreviewIntervalMs = 60;

    // The text export's full path for today and the panel's meeting name; empty when the name is refused.
    QString textExportPath() const;

public slots:
    void signIn();
    void toggleStrip();
    void showSelectedGuest();
    void deleteSelectedGuest();
    void toggleVideoSettings();
    void chooseSource(int index);
    void goBackToConsole();
    // `照片抽奖按钮`: the export buttons of a sign-in, or the draw stage.
    void onDrawOrExport();
    // `图形按钮1`.
    void runDraw();
    void exportText();
    void exportSpreadsheet();

signals:
    // A roll frame of the draw showed the photo of this record.
    void rollFrameShown(int record);

protected:
    void onClosing() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PhotoSignInScreen(AppState &state, PhotoPanel *panel, WinnersList *winners, std::function<void()> backToConsole);

    void buildControls();
    void applyFonts();
    PictureButton *makeButton(const QString &name, const QString &picture, const QRect &design,
                              const QString &tip = QString());
    void clearEntry();
    void fillStrip();
    void driverDialogFailed();
    void prepareStage();
    bool announceNumber(const QString &text);
    void showPhotoOf(int record);
    void startRecord(const QList<PhotoGuest> &guests);
    void finishDraw();

    QPointer<PhotoPanel> m_panel;
    QPointer<WinnersList> m_winners;
    std::function<void()> m_backToConsole;
    std::unique_ptr<PhotoDatabase> m_db;
    Phase m_phase = Phase::SignIn;

    CaptureWindow *m_capture = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_phoneLabel = nullptr;
    PictureButton *m_captureButton = nullptr;
    PhotoFrame *m_photo = nullptr;
    QLabel *m_captured = nullptr;
    PictureButton *m_viewButton = nullptr;
    QListWidget *m_strip = nullptr;
    PictureButton *m_settingsButton = nullptr;
    QWidget *m_videoPanel = nullptr;
    QComboBox *m_sources = nullptr;
    PictureButton *m_backButton = nullptr;
    PictureButton *m_drawButton = nullptr;
    QWidget *m_exportGroup = nullptr;
    PictureButton *m_exportTextButton = nullptr;
    PictureButton *m_exportSheetButton = nullptr;
    QLabel *m_banner = nullptr;
    PictureButton *m_startButton = nullptr;
    QTimer *m_rollTimer = nullptr;
    SeedCommitmentLabel *m_commitment = nullptr;
    DrawRecorder m_record;
    DrawChance m_chance;
    std::uint32_t m_winnerNumber = 0;
    bool m_rolling = false;
};
