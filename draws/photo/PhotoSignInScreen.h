#pragma once
// The photo screen (`PhotoSignInScreen`): a sign-in desk, then either the photo draw or the export of the
// sign-in list, as the photo panel chooses.
//
// How the pieces fit: the screen stands on GameScreen (the 1024×768 design scaled to the display, its sequences
// and sounds, Esc, `DrawMode` back to 0 at the end). The capture window (platform) shows the camera and takes
// the snapshot; PhotoDatabase keeps the guests in "photo.edb"; PhotoRules holds the text rules (masks, export
// lines, file names). Settings are read from the PhotoPanel whenever they are needed, winners go to the
// console's WinnersList, and the way back to the console is a function handed in, so the screen never sees the
// console window. Every guest, typed at the desk or sent from elsewhere, goes in through storeGuest().
// In the sign-in system the screen also serves the sign-in page to guests' own phones (PhoneSignInServer) for
// as long as it is open, and shows the page's QR code and address in the empty `图片框1`; a guest from a phone
// is stored by storeGuest() like one at the desk, with the shutter sound and a notice on the screen.
//
// The timed parts (the confirmation after a sign-in, the "too few guests" banner, the draw with its rolls and
// announcements, the end) are sequences on the screen's scope. What each phase takes while they wait:
// - SignIn: everything. A "too few guests" banner may be showing; another press of `照片抽奖按钮` shows it
//   again for its full time.
// - Confirming ("拍摄成功" on view for 800 ms after a guest was stored): `拍照按钮` and Space do nothing and the
//   name and phone boxes take no typing, so one sign-in is confirmed at a time; `照片抽奖按钮`, `查看按钮` and the
//   strip's double- and right-click end the confirmation at once and then do their work; the video settings,
//   `图形按钮2` and Esc work as in SignIn; storeGuest() still takes guests from elsewhere (the phones).
// - Stage: `图形按钮1` and Esc.
// - Drawing (rolls, announcements, pauses): Esc, and Delete (or the console winners page's 弃奖 button), which
//   forfeits the winner just drawn and undoes that forfeit until the next winner is drawn: "弃奖" covers the
//   photo, the row is marked forfeited, the record marks the winner and the place is drawn again among the
//   guests left. With nobody left the forfeit is refused and the banner says so.
// - Ended (the last 2 s): Esc only.
// Closing the screen, whichever way, ends the running sequence at its next step; it never touches the screen
// again. Winners already drawn stay in the winners list.
#include "draws/game/GameScreen.h"
#include "draws/photo/PhoneSignIn.h"
#include "draws/photo/PhotoDatabase.h"
#include "platform/DrawChance.h"
#include "records/DrawRecorder.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>

class TodaysWinners;
#include <functional>
#include <memory>

class CaptureWindow;
class PhoneSignInServer;
class PhoneHall;
class PhotoFrame;
class QrCodeCard;
class QrCodeLabel;
class PhotoPanel;
class PhotoStripDelegate;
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
        SignIn,     // the camera runs, guests sign in
        Confirming, // a guest was just stored: "拍摄成功" shows for 800 ms
        Stage,      // the draw stage is prepared: sign-in controls gone
        Drawing,    // the draw runs
        Ended       // every tier drawn, the screen is about to close
    };

    // What storeGuest() made of a guest.
    struct SignInResult
    {
        enum class Outcome {
            SignedIn,   // stored under `number`
            Incomplete, // name or phone empty
            Duplicate,  // a guest of that name (as stored) has signed in already; the counter has advanced
            NotStored,  // the table could not be written
            Closed      // the screen takes no sign-ins any more (the draw stage, or closing)
        };
        Outcome outcome = Outcome::Closed;
        int number = 0;
        QString name; // as stored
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

    // Signs a guest in by the desk's rules: control characters become blanks, an empty name or phone is
    // refused, the sign-in counter goes up, a name equal (as stored, cut to 10 bytes) to one signed in already
    // is refused, and the guest is appended with the picture as its photo and shown in the strip when the strip
    // is open. `bmp` is the picture as BMP bytes when the caller has made them already; otherwise they are made
    // here. Pictures are the size of the capture window on screen (photoSize()). Shows no message: the caller
    // tells the guest (messageOf()). Works in the SignIn and Confirming phases and touches neither the name and
    // phone boxes nor `图片框1`.
    SignInResult storeGuest(const QString &name, const QString &phone, const QImage &picture,
                            const QByteArray &bmp = QByteArray());
    // The size of a sign-in photo: the capture window's on-screen size.
    QSize photoSize() const;
    // The desk's message for an outcome that is not SignedIn (empty for SignedIn and Closed).
    static QString messageOf(SignInResult::Outcome outcome);
    // The sign-in page for guests' phones: running while a sign-in system's screen is open, else nullptr.
    PhoneSignInServer *phoneSignIn() const { return m_phoneServer; }

public slots:
    void signIn();
    void toggleStrip();
    void showSelectedGuest();
    void deleteSelectedGuest();
    void deleteGuest(int record);
    void toggleVideoSettings();
    void chooseSource(int index);
    void goBackToConsole();
    // `照片抽奖按钮`: the export buttons of a sign-in, or the draw stage.
    void onDrawOrExport();
    // `图形按钮1`.
    void runDraw();
    void exportText();
    void exportSpreadsheet();
    void writeSpreadsheet(QString path);

signals:
    // A roll frame of the draw showed the photo of this record.
    void rollFrameShown(int record);
    // A guest was stored (record number from 1).
    void guestSignedIn(int record);

protected:
    void onClosing() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PhotoSignInScreen(AppState &state, PhotoPanel *panel, WinnersList *winners, std::function<void()> backToConsole);

    void buildControls();
    void applyFonts();
    PictureButton *makeButton(const QString &name, const QString &picture, const QRect &design,
                              const QString &tip = QString());
    // A prize tier as the draw reads it from the panel when it starts.
    struct TierPlan
    {
        QString prizeClass; // as the draw record names it
        QString banner;
        QString prizeName; // as the winners list names it
        QString quantity;  // as typed, for the record
        int winners = 0;
        bool drawn = true; // the encouragement tier without a name is not
    };

    bool signingIn() const { return m_phase == Phase::SignIn || m_phase == Phase::Confirming; }
    void clearEntry();
    void addToStrip(const PhotoGuest &guest, const QImage &thumbnail);
    // Paints the strip's film at the strip's size as its background picture.
    void paintStripFilm();
    // Ends a fill of the strip at its next step.
    void stopStrip();
    QCoro::Task<> fillStrip(quint64 fill);
    void driverDialogFailed();
    void prepareStage();
    QList<TierPlan> readTiers() const;
    void showPhotoOf(int record);
    void startRecord(const QList<PhotoGuest> &guests, const QList<TierPlan> &tiers, const QStringList &excluded = {});
    void lookUpTodaysWinners();

    // Ends the confirmation of a sign-in now: the desk is ready for the next guest.
    void endConfirmation();
    QCoro::Task<> confirmSignIn(quint64 confirmation);
    QCoro::Task<> showShortage(quint64 shown);
    QCoro::Task<> draw(QList<TierPlan> tiers, bool excludeEarlierWinners);
    // Reads the text aloud, one clip per letter or digit, 300 ms apart; false when the screen closed.
    QCoro::Task<bool> announceNumber(QString text);
    QCoro::Task<> finishDraw();

    // The phone sign-in: its server, its QR card over the empty `图片框1`, and the notice of a phone's guest.
    void buildPhoneCard();
    void startPhoneSignIn();
    void showPhoneCard();
    void placePhoneCard();
    PhoneSignInAnswer takePhoneGuest(const PhoneSignIn &signIn);
    QCoro::Task<> showPhoneNotice(quint64 shown);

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
    PhotoStripDelegate *m_stripDelegate = nullptr;
    PictureButton *m_settingsButton = nullptr;
    QWidget *m_videoPanel = nullptr;
    QComboBox *m_sources = nullptr;
    PictureButton *m_backButton = nullptr;
    PictureButton *m_drawButton = nullptr;
    QWidget *m_exportGroup = nullptr;
    PictureButton *m_exportTextButton = nullptr;
    PictureButton *m_exportSheetButton = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_leftOut = nullptr;
    QLabel *m_forfeitStamp = nullptr;
    // The guests still in the draw (record numbers), the winners of the prize being drawn that stand, and
    // the winner who can be forfeited now (number 0: none).
    QList<int> m_drawPool;
    int m_tierGiven = 0;
    struct Shown
    {
        std::uint32_t number = 0;
        int row = -1;
        int record = 0;
        bool forfeited = false;
    };
    Shown m_shown;
    bool toggleForfeit();
    void closeForfeit();
    // Today's winners in the winners database, read on a worker from the moment the screen opens.
    std::unique_ptr<TodaysWinners> m_todaysWinners;
    PictureButton *m_startButton = nullptr;
    QTimer *m_rollTimer = nullptr;
    SeedCommitmentLabel *m_commitment = nullptr;
    DrawRecorder m_record;
    DrawChance m_chance;
    std::uint32_t m_winnerNumber = 0;
    bool m_rolling = false;
    // Which confirmation and which "too few guests" banner are the latest: an older one ends quietly.
    quint64 m_confirmation = 0;
    quint64 m_shortageShown = 0;
    // The latest fill of the strip; whether it is still adding items.
    quint64 m_stripFill = 0;
    bool m_stripFilling = false;

    PhoneSignInServer *m_phoneServer = nullptr;
    // The phones' results page of the photo mode (made by the sign-in screen, fed by the draw screen).
    QPointer<PhoneHall> m_hall;
    QrCodeCard *m_phoneCard = nullptr;
    QrCodeLabel *m_qrCode = nullptr;
    QLabel *m_phoneUrl = nullptr;
    QLabel *m_phoneNotice = nullptr;
    quint64 m_phoneNoticeShown = 0;
    // Guests each phone address has signed in since the screen opened.
    QHash<QString, int> m_guestsByAddress;
};
