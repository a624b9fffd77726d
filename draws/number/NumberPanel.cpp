/*
 * Builds the setup form of the number draw and turns what the operator enters into the state the
 * draw uses. The constructor creates the controls and applyLanguage() gives them their texts and
 * pictures; the handlers then record the source, codes and toggles in members and mostly announce
 * a change with setupChanged(). Confirming checks the form, writes generated codes to disk if
 * there are any, and then hides the panel. Writing and importing are coroutines on m_sequences,
 * with m_busyWorking keeping a second confirm, import or generation out until they end. setup()
 * and restoreSetup() carry the same state to and from JSON.
 */
#include "draws/number/NumberPanel.h"

#include "state/AppState.h"
#include "components/PictureButton.h"
#include "components/KeptControls.h"
#include "draws/number/NumberListModel.h"
#include "draws/number/NumberRules.h"
#include "draws/number/SpreadsheetImport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "formats/FileReplacement.h"
#include "formats/TextFile.h"
#include "platform/Sequence.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Only language 2 picks the English picture; any other number gives the Chinese one. The name and
// language form a resource path, so "show_hot" with language 2 becomes
// ":/pictures/number/show_hot_en.png". A path with no picture behind it gives a null QPixmap, not
// an error.
QPixmap picture(const QString &name, int language)
{
    return QPixmap(QStringLiteral(":/pictures/number/%1_%2.png").arg(name, language == 2 ? "en" : "zh"));
}

QString tableText(int language)
{
    return language == 2
               ? QStringLiteral(
                     " First\r\n\r\n Second\r\n\r\n Third\r\n\r\n Four\r\n\r\n Draw time          H          M")
               : QStringLiteral("  一等奖\r\n\r\n  二等奖\r\n\r\n  三等奖\r\n\r\n  四等奖\r\n\r\n  开奖时间          "
                                "时          分");
}

// The whole part of a typed number, kept inside the range a code can have.
qint64 wholePart(const QString &text)
{
    // The fraction is cut off towards zero, so 12.9 becomes 12. Clamping comes before the cast
    // because converting a double outside the range of qint64 is undefined; up to 1e15 a double
    // still holds whole numbers exactly.
    const double value = std::trunc(NumberRules::readNumber(text));
    constexpr double limit = 1e15;
    return static_cast<qint64>(std::clamp(value, -limit, limit));
}

// The generator's buttons carry their tips once the operator has chosen to generate numbers.
void describeGenerator(QWidget *generate, QWidget *clear, QWidget *showHide, bool english)
{
    generate->setToolTip(english ? QStringLiteral("Click to generate the numbers; it can be done again.")
                                 : QStringLiteral("点击自动生成选号,可重复操作."));
    clear->setToolTip(english ? QStringLiteral("Clear the numbers generated.") : QStringLiteral("清空已有的选号."));
    showHide->setToolTip(english ? QStringLiteral("Show the numbers generated.")
                                 : QStringLiteral("显示已经生成的选号内容."));
}

} // namespace

// The order matters: applyLanguage() writes to widgets made by all four build methods and to the
// pictures of the toggles, so it runs after them and after m_autoDraw is set. Later language
// changes reach it through the signal of AppState.
NumberPanel::NumberPanel(AppState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    buildPrizeTable();
    buildSourceGroup();
    buildGenerator();
    buildToggles();

    m_confirm = new PictureButton(this);
    m_confirm->setObjectName(QStringLiteral("号码抽奖设置正确"));
    m_confirm->setGeometry(447, 226, 106, 62);
    connect(m_confirm, &QAbstractButton::clicked, this, &NumberPanel::onConfirm);

    // At console creation: the toggles show automatic draw and voice on, automatic drawing is on, and the
    // list buttons carry their Chinese pictures.
    m_autoDraw = true;
    applyLanguage(1);
    connect(&m_state, &AppState::uiLanguageChanged, this, &NumberPanel::applyLanguage);
    m_sequences = new SequenceScope(this);
}

NumberPanel::~NumberPanel()
{
    // A sequence still suspended ends here, with the panel whole, and never resumes later.
    delete m_sequences;
    // Cleared so that nothing running later in the destruction finds a pointer to the deleted
    // scope.
    m_sequences = nullptr;
}

void NumberPanel::buildPrizeTable()
{
    m_headingLabel = new QLabel(this);
    m_headingLabel->setObjectName(QStringLiteral("透明标签3"));
    m_headingLabel->setGeometry(82, 8, 160, 18);
    m_perPressLabel = new QLabel(this);
    m_perPressLabel->setObjectName(QStringLiteral("每次抽出标签"));
    m_perPressLabel->setGeometry(236, 8, 56, 18);
    m_perPressLabel->setAlignment(Qt::AlignCenter);

    m_tableLabel = new QLabel(this);
    m_tableLabel->setObjectName(QStringLiteral("透明标签2"));
    m_tableLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int top = 34;
    // All vertical positions derive from the line height of the label's font. With a line spacing
    // of 16, the boxes of the four prizes get y = 34, 66, 98 and 130, and the time boxes get 34 +
    // 128 + 8 - 8 = 162. The label is nine lines high, the number of lines in tableText().
    const int line = QFontMetrics(m_tableLabel->font()).lineSpacing();
    m_tableLabel->setGeometry(10, top + 4, 270, line * 9 + 8);

    static const char *const nameBoxes[] = {"编辑框1", "编辑框3", "编辑框5", "编辑框7"};
    static const char *const quantityBoxes[] = {"编辑框2", "编辑框4", "编辑框6", "编辑框8"};
    static const char *const names[] = {"咖啡", "奶茶", "纯净水", "扑克"};
    // Each box sits on its caption's line; the captions are two lines apart.
    for (int i = 0; i < 4; ++i) {
        const int y = top + 2 * i * line + line / 2 - 8;
        m_names[i] = new QLineEdit(QString::fromUtf8(names[i]), this);
        // The object names identify the boxes beyond this method: restoreSetup() compares them
        // when it checks kept texts, so renaming a box also changes what an already saved setup is
        // matched against.
        m_names[i]->setObjectName(QString::fromUtf8(nameBoxes[i]));
        m_names[i]->setGeometry(82, y, 116, 24);
        m_quantities[i] = new QLineEdit(QStringLiteral("2"), this);
        m_quantities[i]->setObjectName(QString::fromUtf8(quantityBoxes[i]));
        m_quantities[i]->setGeometry(204, y, 40, 24);
        m_perPress[i] = new QLineEdit(QStringLiteral("1"), this);
        m_perPress[i]->setObjectName(QStringLiteral("每次抽出编辑框%1").arg(i + 1));
        m_perPress[i]->setGeometry(250, y, 38, 24);
    }
    const int timeY = top + 8 * line + line / 2 - 8;
    m_hour = new QLineEdit(QStringLiteral("12"), this);
    m_hour->setObjectName(QStringLiteral("编辑框9"));
    m_hour->setGeometry(100, timeY, 30, 24);
    m_minute = new QLineEdit(QStringLiteral("18"), this);
    m_minute->setObjectName(QStringLiteral("编辑框10"));
    m_minute->setGeometry(150, timeY, 30, 24);
}

void NumberPanel::buildSourceGroup()
{
    // The four radio buttons share this box as their parent, and Qt makes sibling radio buttons
    // exclusive, so choosing one source clears the others without further code.
    m_sourceGroup = new QGroupBox(this);
    m_sourceGroup->setObjectName(QStringLiteral("分组框6"));
    m_sourceGroup->setGeometry(292, 2, 262, 86);
    m_customerRadio = new QRadioButton(m_sourceGroup);
    m_customerRadio->setObjectName(QStringLiteral("单选框5"));
    m_customerRadio->setGeometry(10, 16, 114, 22);
    m_generateRadio = new QRadioButton(m_sourceGroup);
    m_generateRadio->setObjectName(QStringLiteral("单选框6"));
    m_generateRadio->setGeometry(122, 16, 138, 22);
    m_importRadio = new QRadioButton(m_sourceGroup);
    m_importRadio->setObjectName(QStringLiteral("单选框7"));
    m_importRadio->setGeometry(10, 50, 112, 22);
    m_phoneRadio = new QRadioButton(m_sourceGroup);
    m_phoneRadio->setObjectName(QStringLiteral("手机签到单选框"));
    m_phoneRadio->setGeometry(122, 50, 138, 22);
    // clicked, not toggled: clicking the chosen source again repeats its action (a new import dialog).
    connect(m_customerRadio, &QAbstractButton::clicked, this, &NumberPanel::onCustomerEntry);
    connect(m_generateRadio, &QAbstractButton::clicked, this, &NumberPanel::onGenerateChosen);
    connect(m_importRadio, &QAbstractButton::clicked, this, &NumberPanel::onImportChosen);
    connect(m_phoneRadio, &QAbstractButton::clicked, this, &NumberPanel::onPhoneSignInChosen);
}

void NumberPanel::buildGenerator()
{
    // The model serves the view only. The codes written to the file come from m_generated, a
    // separate collection that onGenerate() and onClear() change together with this one.
    m_listModel = new NumberListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("号码式_抽奖列表框"));
    m_list->setGeometry(12, 4, 538, 183);
    // Every row has the same height; still the view walks every row to lay them out, so a million new
    // rows are laid out in batches between which the console keeps painting and answering.
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(20000);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_listModel);
    m_list->hide();

    m_generatorGroup = new QGroupBox(this);
    m_generatorGroup->setObjectName(QStringLiteral("分组框7"));
    m_generatorGroup->setGeometry(292, 92, 262, 132);
    m_rangeLabel = new QLabel(m_generatorGroup);
    m_rangeLabel->setObjectName(QStringLiteral("透明标签22"));
    m_rangeLabel->setGeometry(10, 14, 244, 18);
    m_prefix = new QLineEdit(m_generatorGroup);
    m_prefix->setObjectName(QStringLiteral("号码式前缀编辑框"));
    m_prefix->setGeometry(10, 38, 56, 24);
    m_smallest = new QLineEdit(m_generatorGroup);
    m_smallest->setObjectName(QStringLiteral("号码式小数编辑框"));
    m_smallest->setGeometry(72, 38, 82, 24);
    auto *dash = new QLabel(QStringLiteral("-"), m_generatorGroup);
    dash->setGeometry(157, 38, 8, 24);
    m_largest = new QLineEdit(m_generatorGroup);
    m_largest->setObjectName(QStringLiteral("号码式大数编辑框"));
    m_largest->setGeometry(168, 38, 84, 24);

    // Pointers to the member pointers let one loop create the three buttons and store each in its
    // member. They start at x = 8, 92 and 176 and are 78 wide, which leaves gaps of 6 and ends at
    // 254, inside the group's 262.
    const std::pair<PictureButton **, const char *> buttons[] = {
        {&m_generate, "生成抽奖号"}, {&m_clear, "清空抽奖号"}, {&m_showHide, "显示抽奖号"}};
    int x = 8;
    for (const auto &[member, name] : buttons) {
        *member = new PictureButton(m_generatorGroup);
        (*member)->setObjectName(QString::fromUtf8(name));
        (*member)->setGeometry(x, 94, 78, 28);
        x += 84;
    }
    connect(m_generate, &QAbstractButton::clicked, this, &NumberPanel::onGenerate);
    connect(m_clear, &QAbstractButton::clicked, this, &NumberPanel::onClear);
    connect(m_showHide, &QAbstractButton::clicked, this, &NumberPanel::onShowHide);

    // A sibling of the generator group with the same geometry, so that raising it hides the group
    // completely. It takes its place from the group and must therefore be created after the group
    // has been positioned.
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("屏蔽图片"));
    m_cover->setGeometry(m_generatorGroup->geometry());
    m_cover->setScaledContents(true);
    m_cover->hide();

    m_busy = new QLabel(this);
    m_busy->setObjectName(QStringLiteral("标签4"));
    m_busy->setGeometry(120, 196, 300, 26);
    m_busy->setAlignment(Qt::AlignCenter);
    m_busy->setStyleSheet(QStringLiteral("QLabel { background: #b3202c; color: #fff4d6; border-radius: 5px; "
                                         "font-weight: bold; }"));
    m_busy->hide();
}

void NumberPanel::buildToggles()
{
    m_autoButton = new PictureButton(this);
    m_autoButton->setObjectName(QStringLiteral("开奖自动按钮"));
    m_autoButton->setGeometry(14, 236, 120, 44);
    connect(m_autoButton, &QAbstractButton::clicked, this, &NumberPanel::onAutoDraw);
    m_voiceButton = new PictureButton(this);
    m_voiceButton->setObjectName(QStringLiteral("语音自动按钮"));
    m_voiceButton->setGeometry(146, 236, 120, 44);
    connect(m_voiceButton, &QAbstractButton::clicked, this, &NumberPanel::onVoice);
    m_excludeWinners = new QCheckBox(this);
    m_excludeWinners->setObjectName(QStringLiteral("排除已中奖复选框"));
    m_excludeWinners->setGeometry(280, 236, 162, 22);
}

bool NumberPanel::excludeEarlierWinners() const
{
    return m_excludeWinners->isChecked();
}

void NumberPanel::showEvent(QShowEvent *event)
{
    // Repeated on each show, since the boxes' places depend on the font in force at that moment
    // and not on the one known at construction.
    placeTimeBoxes();
    QWidget::showEvent(event);
}

void NumberPanel::placeTimeBoxes()
{
    // The hour and minute boxes sit in the blank stretches of the caption "开奖时间 … 时 … 分", measured in
    // the font the caption finally shows in (the console's style sheet applies when the panel is shown).
    ensurePolished();
    m_tableLabel->ensurePolished();
    const QFontMetrics metrics(m_tableLabel->font());
    // Takes what follows the last line break, that is the draw time line of tableText(). For the
    // Chinese text the match splits it into the label with its leading blanks, ten spaces, the
    // hour mark and ten more spaces.
    const QString caption = m_tableLabel->text().section(QStringLiteral("\r\n"), -1);
    // The caption's last line: "<lead><label><gap1><H><gap2><M>"; the gaps are the two long runs of spaces
    // (a label of two words, "Draw time", keeps its single blank).
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(.*?\\S)(\\s{2,})(\\S+)(\\s{2,})")).match(caption);
    // Without a match the boxes stay where they were last placed.
    if (!m.hasMatch())
        return;
    // Turns the four captured pieces into running x offsets within the caption: each gap starts
    // where the text before it ends. Adding the pieces one at a time gives the start and end of
    // both gaps.
    const int gap1From = metrics.horizontalAdvance(m.captured(1));
    const int gap1To = gap1From + metrics.horizontalAdvance(m.captured(2));
    const int gap2From = gap1To + metrics.horizontalAdvance(m.captured(3));
    const int gap2To = gap2From + metrics.horizontalAdvance(m.captured(4));
    // The offsets are relative to the label's text, while the boxes are children of the panel, so
    // the label's own position and its contents margin are added.
    const int x = m_tableLabel->x() + m_tableLabel->contentsRect().x();
    // The box leaves 2 pixels free on either side of the gap but is at least 28 wide. A gap of 60
    // gives a box of 56; a gap of 30 would give 26 and is raised to 28, so that two digits keep
    // some room.
    m_hour->setGeometry(x + gap1From + 2, m_hour->y(), std::max(28, gap1To - gap1From - 4), m_hour->height());
    m_minute->setGeometry(x + gap2From + 2, m_minute->y(), std::max(28, gap2To - gap2From - 4), m_minute->height());
}

// Prize classes count from 1 and the array from 0: class 1 is m_names[0]. A class outside 1 to 4
// gives null, so a caller passing a computed class has to check the result. quantityBox() and
// perPressBox() keep the same rule.
QLineEdit *NumberPanel::nameBox(int prizeClass) const
{
    return prizeClass >= 1 && prizeClass <= 4 ? m_names[prizeClass - 1] : nullptr;
}

QLineEdit *NumberPanel::quantityBox(int prizeClass) const
{
    return prizeClass >= 1 && prizeClass <= 4 ? m_quantities[prizeClass - 1] : nullptr;
}

QLineEdit *NumberPanel::perPressBox(int prizeClass) const
{
    return prizeClass >= 1 && prizeClass <= 4 ? m_perPress[prizeClass - 1] : nullptr;
}

bool NumberPanel::generateSelected() const
{
    return m_generateRadio->isChecked();
}

void NumberPanel::applyLanguage(int language)
{
    // Stored first because the picture helpers called further down read m_language and take no
    // argument.
    m_language = language;
    const bool english = language == 2;
    m_tableLabel->setText(tableText(language));
    m_headingLabel->setText(english ? QStringLiteral(" Prize     Quantity") : QStringLiteral("奖项名称    奖品数量"));
    m_perPressLabel->setText(english ? QStringLiteral("Per press") : QStringLiteral("每次抽出"));
    for (QLineEdit *box : m_perPress)
        box->setToolTip(english ? QStringLiteral("Winners drawn at once, on one press of the space bar or in one "
                                                 "round of the automatic draw (1 to 100)")
                                : QStringLiteral("每按一次空格键（或自动抽奖每一轮）同时抽出的中奖人数（1～100）"));
    m_busy->setText(english ? QStringLiteral("Processing...Don't do anything")
                            : QStringLiteral("正在生成......请勿其它操作!"));
    m_customerRadio->setText(english ? QStringLiteral("Input number") : QStringLiteral("客户参与录入"));
    m_excludeWinners->setText(english ? QStringLiteral("Earlier winners excluded")
                                      : QStringLiteral("已中奖者不再参加"));
    // A non-empty tip doubles as the sign that onGenerateChosen() has already run. Until then the
    // buttons stay without tips, whatever language is chosen.
    if (!m_generate->toolTip().isEmpty())
        describeGenerator(m_generate, m_clear, m_showHide, english);
    m_excludeWinners->setToolTip(english
                                     ? QStringLiteral("Whoever won today already (in this run or in the winners "
                                                      "database) is not in the draw")
                                     : QStringLiteral("今天已经中奖的号码（本次运行的中奖名单和中奖数据库中今天的记录）"
                                                      "不参加本次抽奖"));
    m_generateRadio->setText(english ? QStringLiteral("Generation number") : QStringLiteral("直接生成选号"));
    m_importRadio->setText(english ? QStringLiteral("Import Data") : QStringLiteral("导入抽奖资料"));
    m_phoneRadio->setText(english ? QStringLiteral("Phone sign-in") : QStringLiteral("手机扫码签到"));
    m_phoneRadio->setToolTip(english ? QStringLiteral("Guests sign in by scanning the QR code on the draw screen; "
                                                      "sign-in closes at the draw time")
                                     : QStringLiteral("来宾用手机扫描抽奖屏幕上的二维码签到，开奖时签到结束"));
    m_importRadio->setToolTip(english ? QStringLiteral("Import the participants from a text list (.txt), an Excel "
                                                       "workbook (.xlsx, .xls), a LibreOffice sheet (.ods) or a CSV "
                                                       "file (.csv)")
                                      : QStringLiteral("从文本文件（.txt）、Excel 工作簿（.xlsx、.xls）、LibreOffice "
                                                       "表格（.ods）或 CSV 文件（.csv）导入参与抽奖的号码"));
    m_rangeLabel->setText(english ? QStringLiteral("Prefix number range (min - max)")
                                  : QStringLiteral("前缀字母 数字范围(最小值-最大值)"));
    m_generate->setNormalPicture(picture(QStringLiteral("generate"), language));
    m_generate->setHotPicture(picture(QStringLiteral("generate_hot"), language));
    m_clear->setNormalPicture(picture(QStringLiteral("clear"), language));
    m_clear->setHotPicture(picture(QStringLiteral("clear_hot"), language));
    showCoverPicture();
    // A new language puts the list button back to "show"; the list box itself stays as it is.
    m_showState = true;
    showListButtonPictures();
    showTogglePictures();
    // Comes after the new caption text is set: the gaps lie elsewhere in "Draw time" than in the
    // Chinese line, so the two boxes must move with it.
    placeTimeBoxes();
}

// The picture names what the next click does, not what is on view: m_showState true means the list
// would be shown, so the button carries "show".
void NumberPanel::showListButtonPictures()
{
    const int language = m_language;
    const QString key = m_showState ? QStringLiteral("show") : QStringLiteral("hide");
    m_showHide->setNormalPicture(picture(key, language));
    m_showHide->setHotPicture(picture(key + QStringLiteral("_hot"), language));
}

void NumberPanel::showTogglePictures()
{
    const int language = m_language;
    m_autoButton->setNormalPicture(
        picture(m_autoDraw ? QStringLiteral("auto_draw") : QStringLiteral("manual_draw"), language));
    // m_voiceMuted is stored the opposite way round to m_autoDraw: true means the voice is off, so
    // the "on" picture belongs to false.
    m_voiceButton->setNormalPicture(
        picture(m_voiceMuted ? QStringLiteral("voice_off") : QStringLiteral("voice_on"), language));
}

// Checks the form in steps and stops at the first failure with one message. Nothing is changed
// until all checks pass. With generated codes on the list the rest is left to
// writeCodesAndConfirm(), which calls completeConfirm() itself once the file is written; otherwise
// it is called here at once.
void NumberPanel::onConfirm()
{
    if (m_busyWorking)
        return;
    // One filled name among these three is enough to pass; the warning comes only when all of them
    // are empty.
    if (m_names[0]->text().isEmpty() && m_names[1]->text().isEmpty() && m_names[2]->text().isEmpty()) {
        Dialogs::show(this, QStringLiteral("奖品内容不能为空"), QStringLiteral("设置错误"), MessageIcon::Warning);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // Written as "not greater" instead of "less or equal" so that a value that is not a number
        // is refused too, since every ordered comparison with NaN is false. Zero and negative
        // quantities fail the same test.
        if (!(NumberRules::readNumber(m_quantities[i]->text()) > 0.0000001)) {
            Dialogs::show(this, QStringLiteral("奖品数量不能为空或负数"), QStringLiteral("设置错误"),
                          MessageIcon::Warning);
            return;
        }
    }
    for (QLineEdit *box : m_perPress) {
        if (!NumberRules::perPress(box->text())) {
            Dialogs::show(this, perPressErrorText(), QStringLiteral("设置错误"), MessageIcon::Warning);
            return;
        }
    }
    // An empty list leaves the file alone, so codes generated on an earlier day are drawn again. The file
    // is written before anything else changes: when it cannot be, the mode and the panel stay as they were.
    if (generateSelected() && m_listModel->rowCount() > 0) {
        // Returns to the event loop at the coroutine's first wait, so the click may be over before
        // the file is. The return below keeps completeConfirm() from running before the outcome of
        // the writing is known.
        m_sequences->run(writeCodesAndConfirm());
        return;
    }
    completeConfirm();
}

// Writes the codes in pieces of about 30 ms, the event loop served between them; a list of a few hundred
// thousand codes is written within the click.
QCoro::Task<> NumberPanel::writeCodesAndConfirm()
{
    constexpr int kSliceMs = 30;
    constexpr qsizetype kPieceBytes = 256 * 1024;
    // Set before the first wait, so a second click on confirm, an import or a new generation that
    // arrives during a pause returns at once. Both ways out that leave the panel open reset it.
    m_busyWorking = true;
    // What the click confirmed, whatever happens to the list meanwhile.
    const GeneratedNumbers codes = m_generated;
    FileReplacement file(m_state.dataPath(autoNumbersFileName()));
    bool written = file.isOpen();
    // Marks how far the writing has come and is handed to writeLines() for each piece, so the next
    // piece goes on where the last one stopped, also across a pause.
    GeneratedNumbers::Position at;
    QElapsedTimer slice;
    slice.start();
    while (written && !codes.isEnd(at)) {
        written = codes.writeLines(file.device(), at, kPieceBytes);
        // The clock is read after each piece, not within one, so a slice can run somewhat past 30
        // ms. The notice appears only when a slice is used up with codes still to write; a list
        // finished sooner never shows it.
        if (written && !codes.isEnd(at) && slice.elapsed() >= kSliceMs) {
            m_busy->show();
            m_busy->raise();
            // pause(0) gives the event loop a turn. When it answers false the scope has closed and
            // the panel may be on its way out, so the coroutine leaves without touching a member.
            const bool open = co_await m_sequences->pause(0);
            if (!open)
                co_return;
            // Starts the next slice from here, so that time spent on other events during the pause
            // is not counted against the writing.
            slice.restart();
        }
    }
    // One zero byte closes the list. The chain stops at the first failure, so commit() is reached
    // only when all the codes and this byte were written.
    written = written && file.device().write("\0", 1) == 1 && file.commit();
    m_busy->hide();
    m_busyWorking = false;
    if (!written) {
        Dialogs::show(this, QStringLiteral("无法写入抽奖号码文件“phonenumauto.txt”！"), QStringLiteral("错误"),
                      MessageIcon::Error);
        co_return;
    }
    completeConfirm();
}

// The last step of both ways through onConfirm(). The draw time text is stored before
// setupChanged() goes out, so that whoever answers the signal finds the confirmed time and not the
// previous one.
void NumberPanel::completeConfirm()
{
    m_state.setDrawMode(1);

    m_drawTimeText = NumberRules::drawTimeText(m_hour->text(), m_minute->text());
    hide();
    emit setupChanged();
}

bool NumberPanel::takeKeptDrawTime()
{
    // Reads and clears the mark in one step: the kept time can be taken once after a restore, and
    // a second call gives false even if the first one found the time unusable.
    if (!std::exchange(m_drawTimeKept, false))
        return false;
    bool hourRead = false, minuteRead = false;
    const int hour = m_hour->text().trimmed().toInt(&hourRead);
    const int minute = m_minute->text().trimmed().toInt(&minuteRead);
    const QTime kept(hour, minute);
    // An hour such as 25 converts to a number but makes an invalid QTime, so both the conversion
    // and the range are tested.
    if (!hourRead || !minuteRead || !kept.isValid())
        return false;
    const QTime now = Clock::now().time();
    // Seconds are dropped from the present time, so the current minute still counts. With 12:18
    // kept, the answer at 12:18:45 is true and at 12:19:00 false; compared with the full time,
    // 12:18 would already have failed one second into the minute.
    return kept >= QTime(now.hour(), now.minute());
}

void NumberPanel::showCoverPicture()
{
    m_cover->setPixmap(
        picture(m_source == PhoneSignIn ? QStringLiteral("cover_phone") : QStringLiteral("cover"), m_language));
}

void NumberPanel::onCustomerEntry()
{
    // Set before showCoverPicture(), which chooses the picture by m_source.
    m_source = CustomerEntry;
    showCoverPicture();
    m_cover->show();
    m_cover->raise();
    m_list->hide();
    m_generatorGroup->hide();
    m_prefix->clear();
    m_smallest->clear();
    m_largest->clear();
    emit setupChanged();
}

// Covers the generator as customer entry does, but leaves the texts in its prefix and range boxes,
// so they are there again when the operator goes back to generating.
void NumberPanel::onPhoneSignInChosen()
{
    m_source = PhoneSignIn;
    showCoverPicture();
    m_cover->show();
    m_cover->raise();
    m_list->hide();
    m_generatorGroup->hide();
    emit setupChanged();
}

void NumberPanel::onGenerateChosen()
{
    m_source = Generated;
    m_generatorGroup->show();
    m_cover->hide();
    // From here on the tips are non-empty, which makes applyLanguage() translate them with each
    // language change.
    describeGenerator(m_generate, m_clear, m_showHide, m_language == 2);
    m_generated.clear();
    emit setupChanged();
}

void NumberPanel::onImportChosen()
{
    if (m_busyWorking)
        return;
    m_source = Imported;
    const bool english = m_language == 2;
    const QString filter =
        english ? QStringLiteral("Participant lists (*.txt *.xlsx *.xls *.ods *.csv);;Text files (*.txt);;"
                                 "Spreadsheets (*.xlsx *.xls *.ods);;CSV files (*.csv);;All files (*)")
                : QStringLiteral("抽奖资料 (*.txt *.xlsx *.xls *.ods *.csv);;文本文件（*.txt) (*.txt);;"
                                 "电子表格 (*.xlsx *.xls *.ods);;CSV 文件 (*.csv);;所有文件 (*)");
    m_sequences->run(chooseImport(filter));
}

// The filter is taken by value because the coroutine outlives the call that started it; a
// reference to the caller's local string would dangle after the first wait. The same holds for the
// path given to importSpreadsheet().
QCoro::Task<> NumberPanel::chooseImport(QString filter)
{
    // Guards the time the dialog is open: if the panel is destroyed meanwhile, the pointer becomes
    // null. It is tested first after the wait, since reading m_sequences through a destroyed panel
    // would already be an error.
    const QPointer<NumberPanel> self(this);
    const QString title = m_language == 2 ? QStringLiteral("Import the participants") : QStringLiteral("导入抽奖资料");
    const QString chosen = co_await Dialogs::openFileAsync(this, title, filter);
    // The panel may have gone, or begun other work, while the dialog stood.
    if (!self || !m_sequences->isOpen() || m_busyWorking)
        co_return;
    // What the file is comes from its content: a text list is used as it stands, anything else is read as
    // a spreadsheet, and refused with the earlier list kept when it is none.
    if (chosen.isEmpty() || SpreadsheetReader::isTextList(chosen)) {
        // An empty path also takes this branch: it replaces the stored one, and listeners hear of
        // the change of source that onImportChosen() made before the dialog opened.
        m_importFile = chosen;
        emit setupChanged();
        co_return;
    }
    co_await importSpreadsheet(chosen);
}

// A spreadsheet becomes a participant list file of our own; until that is written whole, the list chosen
// before stays in use. The panel takes no clicks while the file is read.
QCoro::Task<> NumberPanel::importSpreadsheet(QString chosen)
{
    m_busyWorking = true;
    setEnabled(false);
    const QString listPath = m_state.dataPath(importedListFileName());
    const std::optional<QString> list =
        co_await SpreadsheetImport::run(*m_sequences, this, chosen, listPath, m_language);
    // Tested before the panel is enabled again, because after the scope has closed the members
    // below must not be touched.
    if (!m_sequences->isOpen())
        co_return;
    setEnabled(true);
    m_busyWorking = false;
    // Without a result m_importFile keeps its earlier value and no signal is sent; the panel is
    // merely usable again.
    if (list) {
        m_importFile = *list;
        emit setupChanged();
    }
}

void NumberPanel::onGenerate()
{
    if (m_busyWorking)
        return;
    // Both ends must be filled in and above zero; otherwise the click does nothing and shows no
    // message.
    const QString smallestText = m_smallest->text();
    const QString largestText = m_largest->text();
    if (smallestText.isEmpty() || !(NumberRules::readNumber(smallestText) > 0.0000001) || largestText.isEmpty() ||
        !(NumberRules::readNumber(largestText) > 0.0000001))
        return;
    // Beyond ten million codes the file and the pool at the draw minute outgrow any sensible machine:
    // such a range is refused before anything is listed or written.
    const qint64 wanted = std::max<qint64>(0, wholePart(largestText) - wholePart(smallestText) + 1);
    if (wanted > maxCodes() - m_generated.count()) {
        Dialogs::show(this, tooManyCodesText(), QStringLiteral("设置错误"), MessageIcon::Warning);
        return;
    }

    // The upper-case prefix is put back into the box, so the operator sees the letters the codes
    // will have. The trimmed form goes into the codes alone.
    m_prefix->setText(NumberRules::asciiUpper(m_prefix->text()));
    const QString prefix = NumberRules::trimSpaces(m_prefix->text());
    const qint64 first = wholePart(smallestText);
    const qint64 last = wholePart(largestText);
    // The codes are kept as a run and formed when shown or written, so even a huge range appears at once
    // and the console never stops answering.
    m_listModel->appendRun(prefix, first, last);
    // The same run goes to the second collection, the one writeCodesAndConfirm() copies and
    // writes. Adding it to just one of the two would make the list on view differ from the file.
    m_generated.appendRun(prefix, first, last);
}

void NumberPanel::onClear()
{
    m_listModel->clear();
    m_generated.clear();
}

void NumberPanel::onShowHide()
{
    if (m_showState) {
        m_list->show();
        m_list->raise();
        // The list was just raised above its siblings, so the notice is raised after it to stay
        // readable over the list.
        m_busy->raise();
    } else {
        m_list->hide();
    }
    m_showState = !m_showState;
    showListButtonPictures();
}

void NumberPanel::onAutoDraw()
{
    m_autoDraw = !m_autoDraw;
    showTogglePictures();
    emit setupChanged();
}

void NumberPanel::onVoice()
{
    m_voiceMuted = !m_voiceMuted;
    showTogglePictures();
    emit setupChanged();
}

void NumberPanel::showSource()
{
    // As the choice of a source shows it, without what the choice itself does (clearing the generator's boxes).
    const bool covered = m_source == CustomerEntry || m_source == PhoneSignIn;
    showCoverPicture();
    m_cover->setVisible(covered);
    if (covered) {
        m_cover->raise();
        m_list->hide();
    }
    m_generatorGroup->setVisible(!covered);
}

QJsonObject NumberPanel::setup() const
{
    // The texts of the controls come from KeptControls; the values inserted here live in members.
    // Their keys are read back by restoreSetup() under the same names, so a key changed on one
    // side must be changed on the other.
    QJsonObject setup = KeptControls::setupOf(this);
    setup.insert(QStringLiteral("source"), m_source);
    setup.insert(QStringLiteral("importFile"), m_importFile);
    setup.insert(QStringLiteral("drawTime"), m_drawTimeText);
    setup.insert(QStringLiteral("automatic"), m_autoDraw);
    setup.insert(QStringLiteral("voiceMuted"), m_voiceMuted);
    return setup;
}

bool NumberPanel::restoreSetup(const QJsonObject &setup, const QJsonObject &defaults)
{
    // Falls to false as soon as one value has to be replaced by its default, but the restoring
    // goes on: one unusable entry does not cost the operator the others. The result tells the
    // caller whether everything was taken as stored.
    bool read = true;
    auto value = [&](const char *key, auto fits) {
        const QJsonValue v = setup.value(QLatin1String(key));
        if (fits(v))
            return v;
        read = false;
        return defaults.value(QLatin1String(key));
    };
    auto isText = [](const QJsonValue &v) { return v.isString() && v.toString().size() <= 4096; };
    auto isBool = [](const QJsonValue &v) { return v.isBool(); };
    m_source =
        value("source", [](const QJsonValue &v) {
            // JSON numbers are doubles, so the value must also be whole: for 2.5, toInt(-1) gives
            // -1, which differs from 2.5, and the default is used. The range test then keeps out
            // numbers that stand for no source.
            return v.isDouble() && v.toDouble() == v.toInt(-1) && v.toInt() >= NoSource && v.toInt() <= PhoneSignIn;
        }).toInt();
    m_importFile = value("importFile", isText).toString();
    m_drawTimeText = value("drawTime", isText).toString();
    m_autoDraw = value("automatic", isBool).toBool();
    m_voiceMuted = value("voiceMuted", isBool).toBool();
    const KeptControls::Check quantities =
        KeptControls::numbers({m_quantities[0], m_quantities[1], m_quantities[2], m_quantities[3]});
    const KeptControls::Check hour = KeptControls::numbers({m_hour}, 0, 23);
    const KeptControls::Check minute = KeptControls::numbers({m_minute}, 0, 59);
    // Answers true for a box that is not one of its own, because the checks are joined with "and"
    // and a name foreign to one of them must not fail the whole. An empty count is accepted here;
    // onConfirm() tests it again before a draw.
    auto perPress = [this](const QString &name, const QString &text) {
        for (const QLineEdit *box : m_perPress) {
            if (box->objectName() == name)
                return text.isEmpty() || NumberRules::perPress(text).has_value();
        }
        return true;
    };
    // restore() stands on the left of "&&" so that it runs even when a value above was already
    // refused. With the operands swapped, a false "read" would skip it and leave the controls as
    // they were.
    read = KeptControls::restore(this, setup, defaults,
                                 [&](const QString &name, const QString &text) {
                                     return quantities(name, text) && hour(name, text) && minute(name, text) &&
                                            perPress(name, text);
                                 }) &&
           read;
    // A setup put back from the event file, not the form defaults of a new event.
    m_drawTimeKept = setup != defaults;
    m_generated.clear();
    // Shows the restored source through showSource() and not through the click handlers, which
    // would clear boxes, open the import dialog or emit setupChanged() in the middle of a restore.
    showSource();
    showTogglePictures();
    return read;
}
