/*
 * Builds the prize table out of plain edit boxes and keeps no second copy of it: a points text is
 * the one source for its row's three faces. A change to that text runs showRowFaces and showFace,
 * and a double-click takes the same path, since the event filter calls cycleFace, which just
 * rewrites the text. Saving checks names and quantities first, then tidies the quantities, selects
 * the draw mode and hides the panel. Layout and caption share one line grid, so the caption's line
 * breaks and the row constants must change together.
 */
#include "draws/dice/DicePanel.h"

#include "state/AppState.h"
#include "components/UiTexts.h"
#include "components/PictureButton.h"
#include "components/KeptControls.h"
#include "components/ColumnCaption.h"
#include "draws/dice/DiceRules.h"
#include "draws/game/PrizeQuantity.h"
#include "platform/Dialogs.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Tolerance for the sign check in save(): a quantity a hair below zero still counts as zero.
constexpr double kEpsilon = 0.0000001;

// The caption grid: one text line every kLinePitch pixels; the words of a line stand in the columns.
constexpr int kCaptionLeft = 14;
constexpr int kCaptionTop = 44;
constexpr int kLinePitch = 23;
constexpr int kColumns[] = {0, 200, 422}; // caption coordinates
// The rows' text lines (prize rows, path caption, hint) within the caption.
constexpr int kRowLines[] = {0, 2, 4};
constexpr int kPathLine = 7;

const char *const kNameBoxes[] = {"编辑框52", "编辑框54", "编辑框56"};
const char *const kQuantityBoxes[] = {"编辑框53", "编辑框55", "编辑框57"};
const char *const kPointsBoxes[] = {"色1奖编辑框", "色2奖编辑框", "色3奖编辑框"};
// These become real text in the name boxes, not grey hints, so an untouched panel passes the
// empty-name check in save().
const char *const kPlaceholderNames[] = {"豪华礼包", "精美礼品", "纪念品"};

// Language 2 is English, any other value gives Chinese. Both texts need the same line breaks,
// because the edit boxes are placed by line number and do not move when the language changes.
QString captionText(int language)
{
    return language == 2 ? QStringLiteral("  One           Point             Num\r\n\r\n  Two           Point          "
                                          "   Num\r\n\r\nThree           Point             Num\r\n\r\n\r\n  Image "
                                          "Path\r\n                \r\n   ( AD )    328*260 Pixels")
                         : QStringLiteral("一等奖           点数             数量\r\n\r\n二等奖           点数       "
                                          "      数量\r\n\r\n三等奖           点数             数量\r\n\r\n\r\n弹窗广"
                                          "告图路径\r\n                \r\n (可做广告用)    328*260像素");
}

int lineCentre(int line)
{
    return kCaptionTop + line * kLinePitch + kLinePitch / 2;
}

} // namespace

DicePanel::DicePanel(AppState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("色子设置外形框"));
    resize(563, 296);
    setStyleSheet(QStringLiteral(
        "QLabel { color: #fff1c1; font-size: 14px; }"
        "QLabel[face=\"true\"] { background: rgba(255, 241, 193, 28); border: 1px solid #b07c26; border-radius: 5px; }"
        "QPushButton { color: #fff1c1; background: qlineargradient(y1:0, y2:1, stop:0 #c4182c, stop:1 #6a0818);"
        " border: 1px solid #f2c75c; border-radius: 6px; font-size: 14px; font-weight: bold; }"
        "QPushButton:hover { background: qlineargradient(y1:0, y2:1, stop:0 #e8283c, stop:1 #8e1426); }"));

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("透明标签9"));
    m_heading->setGeometry(0, 6, 563, 30);
    m_heading->setAlignment(Qt::AlignCenter);
    // The heading's own style sheet wins over the panel's QLabel rule, which would otherwise set
    // 14px text.
    m_heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #f6d98a;"));

    // Made first, so the boxes lie above it and take the clicks.
    // The panel's one multi-line caption: each row's class, 点数 and 数量, then the picture path's caption.
    auto *captions = new ColumnCaption(this);
    captions->setObjectName(QStringLiteral("透明标签10"));
    captions->setGeometry(kCaptionLeft, kCaptionTop, 563 - 2 * kCaptionLeft, 10 * kLinePitch);
    captions->setGrid({kColumns[0], kColumns[1], kColumns[2]}, kLinePitch);
    m_captions = captions;

    buildRows();
    buildPicturePath();

    m_saveButton = new PictureButton(this);
    m_saveButton->setObjectName(QStringLiteral("图形按钮3"));
    m_saveButton->setGeometry(444, 238, 96, 40);
    // The result of save() can be dropped here, as a refusal has already shown its message and
    // left the panel open.
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { save(); });

    // Must come after the rows and the save button exist: applyLanguage() also sets their tool
    // tips through these pointers.
    applyLanguage(m_state.uiLanguage());
    connect(&m_state, &AppState::uiLanguageChanged, this, &DicePanel::applyLanguage);
    // The points boxes received their first text before their signal was connected, so the faces
    // need this first drawing.
    prepareOpening();
}

void DicePanel::buildRows()
{
    // From left to right a row takes: name 70 to 206, points 256 to 312, faces from 318 in steps
    // of 36, quantity 478 to 542. All fit the panel's width of 563.
    const int nameLeft = kCaptionLeft + 56, pointsLeft = kCaptionLeft + kColumns[1] + 42, faceLeft = pointsLeft + 62,
              quantityLeft = kCaptionLeft + kColumns[2] + 42;
    for (int r = 0; r < 3; ++r) {
        const int centre = lineCentre(kRowLines[r]);
        m_names[r] = new QLineEdit(QString::fromUtf8(kPlaceholderNames[r]), this);
        m_names[r]->setObjectName(QString::fromUtf8(kNameBoxes[r]));
        m_names[r]->setGeometry(nameLeft, centre - 13, 136, 26);
        m_points[r] = new QLineEdit(QStringLiteral("666"), this);
        m_points[r]->setObjectName(QString::fromUtf8(kPointsBoxes[r]));
        m_points[r]->setGeometry(pointsLeft, centre - 13, 56, 26);
        // The faces always show the points that win: typed, pasted or set by a double-click.
        connect(m_points[r], &QLineEdit::textChanged, this, [this, r] { showRowFaces(r); });
        for (int d = 0; d < 3; ++d) {
            auto *box = new QLabel(this);
            box->setObjectName(QStringLiteral("图片框%1").arg(4 + r * 3 + d));
            // Matches the QLabel[face="true"] rule of the panel's style sheet, which frames these
            // boxes and leaves the other labels plain.
            box->setProperty("face", true);
            box->setGeometry(faceLeft + d * (kFaceBoxSize + 4), centre - kFaceBoxSize / 2, kFaceBoxSize, kFaceBoxSize);
            box->setAlignment(Qt::AlignCenter);
            box->setCursor(Qt::PointingHandCursor);
            // QLabel has no double-click signal, so the panel watches the events of its boxes
            // itself.
            box->installEventFilter(this);
            m_faces[r][d] = box;
        }
        m_quantities[r] = new QLineEdit(QStringLiteral("2"), this);
        m_quantities[r]->setObjectName(QString::fromUtf8(kQuantityBoxes[r]));
        m_quantities[r]->setGeometry(quantityLeft, centre - 13, 64, 26);
    }
}

void DicePanel::buildPicturePath()
{
    const int centre = lineCentre(kPathLine);
    m_picturePath = new QLineEdit(this);
    m_picturePath->setObjectName(QStringLiteral("编辑框83"));
    m_picturePath->setGeometry(kCaptionLeft + 112, centre - 13, 346, 26);
    m_browse = new QPushButton(QStringLiteral("…"), this);
    m_browse->setObjectName(QStringLiteral("按钮1"));
    m_browse->setGeometry(kCaptionLeft + 464, centre - 13, 40, 26);
    connect(m_browse, &QPushButton::clicked, this, &DicePanel::browsePicture);
}

void DicePanel::applyLanguage(int language)
{
    m_heading->setText(language == 2 ? QStringLiteral("Set Points") : QStringLiteral("设置中奖点数"));
    m_captions->setText(captionText(language));
    describeTips(language);
}

void DicePanel::describeTips(int language)
{
    for (const auto &row : m_faces) {
        for (QLabel *box : row)
            box->setToolTip(language == 2 ? QStringLiteral("Double-click to change the points.")
                                          : QStringLiteral("双击更改点数."));
    }
    m_saveButton->setToolTip(UiTexts::saveTip(language));
}

void DicePanel::prepareOpening()
{
    for (int r = 0; r < 3; ++r)
        showRowFaces(r);
    describeTips(m_state.uiLanguage());
}

void DicePanel::showRowFaces(int row)
{
    for (int d = 0; d < 3; ++d)
        showFace(m_faces[row][d], DiceRules::faceAt(m_points[row]->text(), d + 1));
}

void DicePanel::showFace(QLabel *box, int face)
{
    // Kept beside the pixmap so that shownFace() can tell which face is drawn; 0 is recorded for
    // an empty box too.
    box->setProperty("shownFace", face);
    // A character that is not a face shows an empty box.
    if (face == 0)
        box->clear();
    else
        box->setPixmap(
            smallFace(face).scaled(kFaceBoxSize - 4, kFaceBoxSize - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DicePanel::cycleFace(int prize, int die)
{
    if (prize < 1 || prize > 3 || die < 1 || die > 3)
        return;
    // The new face follows from the counter, not from the face now in the box. Numbers out of
    // range return above, before the counter moves.
    m_faceCounter = DiceRules::nextFace(m_faceCounter);
    QLineEdit *points = m_points[prize - 1];
    // The boxes follow the new text (a text shorter than three characters puts the face where the text has room).
    points->setText(DiceRules::pointsWithFace(points->text(), die, m_faceCounter));
}

bool DicePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, which makes the cast to QMouseEvent valid.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int r = 0; r < 3; ++r) {
            for (int d = 0; d < 3; ++d) {
                if (watched == m_faces[r][d]) {
                    cycleFace(r + 1, d + 1);
                    // Consumes the double-click; all other events go on to the label as usual.
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DicePanel::browsePicture()
{
    // No file-type filter: the operator may pick any file; one that is no picture shows an empty pop-up.
    const QString title = m_state.uiLanguage() == 2 ? QStringLiteral("Open") : QStringLiteral("打开");
    // The path arrives later, possibly after this method has returned. With the panel as context,
    // the callback is dropped if the panel is destroyed first.
    QCoro::connect(Dialogs::openFileAsync(this, title, QString()), this,
                   [this](const QString &path) { m_picturePath->setText(path); });
}

// All checks run before anything is written, so a refused save leaves texts and draw mode as they
// were.
bool DicePanel::save()
{
    const QString title = QStringLiteral("错误提示");
    // True only when all three boxes are empty: a single filled name or quantity is enough to
    // pass.
    const auto allEmpty = [](const std::array<QLineEdit *, 3> &boxes) {
        return std::all_of(boxes.begin(), boxes.end(), [](const QLineEdit *box) { return box->text().isEmpty(); });
    };
    if (allEmpty(m_names)) {
        Dialogs::show(this, QStringLiteral("奖品名称不能为空,"), title, MessageIcon::Warning);
        return false;
    }
    if (allEmpty(m_quantities)) {
        Dialogs::show(this, QStringLiteral("奖品数量不能都为空,"), title, MessageIcon::Warning);
        return false;
    }
    // Here one box decides: quantities reading 2, -1 and 2 are refused.
    for (const QLineEdit *box : m_quantities) {
        if (PrizeQuantity::readNumber(box->text()) < -kEpsilon) {
            Dialogs::show(this, QStringLiteral("奖品数量不能都为负数,"), title, MessageIcon::Warning);
            return false;
        }
    }
    for (QLineEdit *box : m_quantities)
        box->setText(PrizeQuantity::canonicalQuantity(box->text()));
    m_state.setDrawMode(4);
    hide();
    return true;
}

// Prizes count from 1 while the arrays count from 0. Any other number gives a null pointer, which
// callers must expect from all four box getters.
QLineEdit *DicePanel::nameBox(int prize) const
{
    return prize >= 1 && prize <= 3 ? m_names[prize - 1] : nullptr;
}

QLineEdit *DicePanel::pointsBox(int prize) const
{
    return prize >= 1 && prize <= 3 ? m_points[prize - 1] : nullptr;
}

QLineEdit *DicePanel::quantityBox(int prize) const
{
    return prize >= 1 && prize <= 3 ? m_quantities[prize - 1] : nullptr;
}

QLabel *DicePanel::faceBox(int prize, int die) const
{
    return prize >= 1 && prize <= 3 && die >= 1 && die <= 3 ? m_faces[prize - 1][die - 1] : nullptr;
}

// 0 stands both for an empty box and for a prize or die that does not exist.
int DicePanel::shownFace(int prize, int die) const
{
    const QLabel *box = faceBox(prize, die);
    return box ? box->property("shownFace").toInt() : 0;
}

QPixmap DicePanel::smallFace(int face)
{
    return face >= 1 && face <= 6 ? QPixmap(QStringLiteral(":/pictures/dice/face_small_%1.png").arg(face)) : QPixmap();
}

// Returns a path rather than a picture and, unlike smallFace(), does not check the range: the
// caller keeps the face within 1 to 6.
QString DicePanel::largeFaceResource(int face)
{
    return QStringLiteral(":/pictures/dice/face_%1.png").arg(face);
}

QJsonObject DicePanel::setup() const
{
    return KeptControls::setupOf(this);
}

bool DicePanel::restoreSetup(const QJsonObject &setup, const QJsonObject &defaults)
{
    // The quantity boxes are named separately because their texts are to be treated as numbers,
    // unlike names, points and path.
    return KeptControls::restore(this, setup, defaults,
                                 KeptControls::numbers({m_quantities[0], m_quantities[1], m_quantities[2]}));
}
