#pragma once
#include "draws/number/GeneratedNumbers.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <utility>

class AppState;
class NumberListModel;
class PictureButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;
class SequenceScope;

// The number draw's settings panel `号码设置`: the four prizes with their quantities, the draw time, where
// the participants come from (customer entry, generated codes, an imported file), the code generator,
// and the automatic/manual and voice toggles. The panel's boxes are the store of the prize table: the
// number draw screen reads names and quantities from them when its draw starts and shows the count going down
// in them in manual mode. The confirm button checks the table, writes "phonenumauto.txt" and sets the draw
// mode to 1.
//
// Writing a large code list and importing a spreadsheet take their time: both run as sequences of the panel
// that hand the event loop a turn between their pieces, so the console keeps answering. Meanwhile the panel
// takes no confirm, generate or import (isBusy()); closing the console ends them at their next step.
class NumberPanel : public QWidget
{
    Q_OBJECT
public:
    // Where the participants come from: 0 nothing chosen yet, 1 customer entry, 2 generated, 3 imported,
    // 4 guests signing in from their phones while the draw screen waits (see PhoneHall).
    enum Source { NoSource = 0, CustomerEntry = 1, Generated = 2, Imported = 3, PhoneSignIn = 4 };

    NumberPanel(AppState &state, QWidget *parent = nullptr);
    ~NumberPanel() override;

    // Prize class 1 (first) to 4 (fourth).
    QLineEdit *nameBox(int prizeClass) const;
    QLineEdit *quantityBox(int prizeClass) const;
    // "每次抽出": how many winners of the class one press (or one automatic round) draws, 1 to 100.
    QLineEdit *perPressBox(int prizeClass) const;

    int participantSource() const { return m_source; }
    QString importFile() const { return m_importFile; }
    QString drawTimeText() const { return m_drawTimeText; }
    bool autoDraw() const { return m_autoDraw; }
    bool voiceMuted() const { return m_voiceMuted; }
    // Entries that won earlier today (this run's winners list, today's rows of the winners database) stay
    // out of the draw.
    bool excludeEarlierWinners() const;
    bool generateSelected() const;
    // The codes the confirm button writes (a new, empty list each time generating is chosen).
    const GeneratedNumbers &generatedNumbers() const { return m_generated; }

    // The draw screen's space-bar flag outlives the screen: a press left over from the last draw counts.
    bool spaceToggle() const { return m_spaceToggle; }
    void setSpaceToggle(bool on) { m_spaceToggle = on; }

    // A code list is being written or a spreadsheet imported.
    bool isBusy() const { return m_busyWorking; }

    // The participant file of a source.
    static QString autoNumbersFileName() { return QStringLiteral("phonenumauto.txt"); }
    static QString customerFileName() { return QStringLiteral("phonenum.txt"); }
    // The participant list made from an imported spreadsheet's chosen column.
    static QString importedListFileName() { return QStringLiteral("phonenumimport.txt"); }
    // The phone sign-in's list, written anew as each activity's sign-in opens.
    static QString signInListFileName() { return QStringLiteral("phonenumsignin.txt"); }
    // The most codes one list may hold, and what the operator is told when a range would pass it.
    static constexpr qint64 maxCodes() { return 10000000; }
    static QString perPressErrorText() { return QStringLiteral("每次抽出的人数须为1到100之间的整数"); }
    static QString tooManyCodesText() { return QStringLiteral("生成的号码最多10000000个，请缩小号码范围后再生成"); }

    // The setup the event file keeps: the kept controls, the participant source and import file, the draw time
    // and the automatic and voice toggles. restoreSetup puts one back; what it cannot read takes its value from
    // `defaults` (a setup() of the new panel). False when some of it could not be read.
    QJsonObject setup() const;
    bool restoreSetup(const QJsonObject &setup, const QJsonObject &defaults);
    // The draw time came back with a kept setup and is not yet past: the next opening of the panel shows it
    // instead of the present minute. A kept time earlier than the present minute (a restart later in the day) is
    // not brought back, so confirming never waits for that time tomorrow. The opening takes the flag.
    bool takeKeptDrawTime();

    // Captions and pictures of a language (1 Chinese, 2 English); the show/hide button returns to "show".
    void applyLanguage(int language);

signals:
    // The setup changed beside its controls (a source chosen, a toggle, the draw time confirmed).
    void setupChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placeTimeBoxes();
    void buildPrizeTable();
    void buildSourceGroup();
    void buildGenerator();
    void buildToggles();
    void showTogglePictures();
    void showSource();
    // The cover over the generator says where the numbers come from (typed on the screen, or phones).
    void showCoverPicture();
    void showListButtonPictures();

    void onConfirm();
    QCoro::Task<> writeCodesAndConfirm();
    void completeConfirm();
    QCoro::Task<> chooseImport(QString filter);
    QCoro::Task<> importSpreadsheet(QString chosen);
    void onCustomerEntry();
    void onGenerateChosen();
    void onImportChosen();
    void onPhoneSignInChosen();
    void onGenerate();
    void onClear();
    void onShowHide();
    void onAutoDraw();
    void onVoice();

    AppState &m_state;
    QLineEdit *m_names[4] = {};
    QLineEdit *m_quantities[4] = {};
    QLineEdit *m_perPress[4] = {};
    QLabel *m_perPressLabel = nullptr;
    QLineEdit *m_hour = nullptr;
    QLineEdit *m_minute = nullptr;
    QLabel *m_tableLabel = nullptr;
    QLabel *m_headingLabel = nullptr;
    QGroupBox *m_sourceGroup = nullptr;
    QRadioButton *m_customerRadio = nullptr;
    QRadioButton *m_generateRadio = nullptr;
    QRadioButton *m_importRadio = nullptr;
    QRadioButton *m_phoneRadio = nullptr;
    QGroupBox *m_generatorGroup = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_smallest = nullptr;
    QLineEdit *m_largest = nullptr;
    PictureButton *m_generate = nullptr;
    PictureButton *m_clear = nullptr;
    PictureButton *m_showHide = nullptr;
    QLabel *m_cover = nullptr;
    QListView *m_list = nullptr;
    NumberListModel *m_listModel = nullptr;
    QLabel *m_busy = nullptr;
    PictureButton *m_autoButton = nullptr;
    PictureButton *m_voiceButton = nullptr;
    PictureButton *m_confirm = nullptr;
    QCheckBox *m_excludeWinners = nullptr;

    int m_source = NoSource;
    QString m_importFile;
    // The runs made since generating was last chosen; the list box may hold older ones too.
    GeneratedNumbers m_generated;
    QString m_drawTimeText;
    bool m_autoDraw = true;
    bool m_voiceMuted = false;
    bool m_showState = true;
    bool m_spaceToggle = false;
    bool m_busyWorking = false;
    bool m_drawTimeKept = false;
    int m_language = 1;
    // Last: sequences ended on the way out still find everything above whole.
    SequenceScope *m_sequences = nullptr;
};
