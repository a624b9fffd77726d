#pragma once
#include "records/PastWinnersWindow.h"
#include "records/WinnersBackend.h"
#include "records/WinnersView.h"

#include <QByteArray>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <memory>

class QLineEdit;
class QPushButton;
class PictureButton;
class WinnersDatabase;
class WinnersExportJob;
class WinnersList;

// The redemption desk page of the console: the winners list of the run on top, the claim panel under
// it while a claim is in progress, and the look-up strip at the bottom with the past-winners button.
//
// A claim always goes to the row whose activation opened the panel, whatever row the operator clicks
// meanwhile; the panel names the number it is claiming. Look-ups and claims go through the winners
// database: with a shared server they read and change the server's rows (winners of every station), and
// a claim that cannot be stored there is refused, never marked on this screen alone. A question to the
// server shows "正在查询…" and is answered when the server answers, or when the deadline passes.
class RedemptionPage : public QFrame
{
    Q_OBJECT
public:
    RedemptionPage(WinnersList *list, QWidget *parent = nullptr);
    ~RedemptionPage() override;

    WinnersView *winnersView() const { return m_view; }
    QLineEdit *lookupEdit() const { return m_lookup; }
    PictureButton *pastWinnersButton() const { return m_pastWinners; }
    QWidget *claimPanel() const { return m_claimPanel; }
    // The row the open claim panel claims; -1 when no claim is in progress.
    int claimRow() const { return m_claimRow; }
    // The past winners window opened from this page, while it is open.
    PastWinnersWindow *pastWinnersWindow() const { return m_pastWindow; }

    // Where "Winrecord.edb" is looked for; the program's own folder unless set.
    void setRunDirectory(const QString &directory) { m_runDirectory = directory; }
    // The console's winners database; without one the page uses the file of its run directory.
    void setDatabase(WinnersDatabase *database);
    // A question to the shared server is on its way ("正在查询…").
    bool isAsking() const { return m_asking; }
    // The line under the list that says whether the shared server answers.
    QLabel *statusLine() const { return m_status; }
    // The captions in the language (1 Chinese, 2 English).
    void setLanguage(int language);

    // The picture tiled behind the winners list (800×244).
    static QByteArray backgroundPicture();

public slots:
    // Enter in the look-up box: finds the first row of the typed number and activates it.
    void lookUp();
    // Opens the claim panel for the current row, or tells that its prize was collected already.
    void activateCurrentRow();
    // The claim button: records the claimant of the panel's row when a name was typed.
    void claim();
    void showPastWinners();
    // Writes this run's winners to a spreadsheet file the operator names.
    void exportWinners();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WinnersDatabase &database();
    void showDatabaseState();
    void setAsking(bool asking);
    // Tells the operator that the server could not be asked (or was busy, or did not answer); false when
    // the answer is an answer.
    bool sayCannotAsk(const DeskAnswer &answer, bool claiming);
    void onClaimSettledLate(int index, bool claimed);

    WinnersList *m_list;
    WinnersView *m_view;
    QFrame *m_strip;
    QLabel *m_lookupLabel;
    QLineEdit *m_lookup;
    PictureButton *m_pastWinners;
    PictureButton *m_export;
    QPointer<WinnersExportJob> m_exportJob;
    QLabel *m_claimPanel;
    QLabel *m_claimNumber;
    QLabel *m_claimantLabel;
    QLineEdit *m_claimant;
    PictureButton *m_claimButton;
    // Forfeits the running draw's winner just shown (or undoes it); shown only while there is one.
    QPushButton *m_forfeit = nullptr;
    void showForfeit();
    // The row the forfeit button acts on, or -1.
    int forfeitTarget() const;
    QPixmap m_stripPicture;
    QPixmap m_claimPicture, m_claimHotPicture;
    QPointer<PastWinnersWindow> m_pastWindow;
    QString m_runDirectory;
    QPointer<WinnersDatabase> m_database;
    std::unique_ptr<WinnersDatabase> m_ownDatabase;
    QLabel *m_status;
    int m_language = 1;
    int m_claimRow = -1;
    bool m_asking = false; // a question to the shared server is on its way: "正在查询…"
    QString m_notice;      // what a late answer said, until the next question
};
