/*
 * Builds a frameless message dialog whose sizes all follow from one scale, and places it clear of
 * the control it is about. The constructor fixes the metrics first, since the style sheet, the
 * text width and the buttons are computed from them, and places the box last, when its size is
 * known. Each way of closing it through a button, a key or reject() stores the answer before the
 * dialog finishes, so whoever handles the finish can already read it.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// The draw screens' design is 1024×768; a message over a draw screen shown at that size has these sizes.
constexpr MessageBox::Metrics kDesign{22, 56, 260, 600, 20};
// The console's: the least any message has.
constexpr MessageBox::Metrics kDesk{14, 40, 220, 420, 14};

// An empty path means no icon; the constructor then adds no icon label and the text starts at the
// left padding.
QString iconPicture(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QStringLiteral(":/pictures/dialogs/error.png");
    case MessageIcon::Warning: return QStringLiteral(":/pictures/dialogs/warning.png");
    case MessageIcon::Information: return QStringLiteral(":/pictures/dialogs/information.png");
    case MessageIcon::Question: return QStringLiteral(":/pictures/dialogs/question.png");
    case MessageIcon::None: break;
    }
    return QString();
}

// Four fifths of the text size, but at least 13: 22 gives 18, while 14 would give 11 and is raised
// to 13.
int titlePixels(const MessageBox::Metrics &m)
{
    return std::max(13, int(std::lround(m.fontPixels * 0.8)));
}

int overlapArea(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : i.width() * i.height();
}

} // namespace

// Each size grows by itself and never falls below the console's. At 1.4 the font is 22 × 1.4 =
// 30.8, so 31; at 0.5 it would be 11 and stays 14. A scale of 0, for a message without a window,
// therefore gives the console's sizes throughout.
MessageBox::Metrics MessageBox::metrics(double presentationScale)
{
    const double s = std::max(0.0, presentationScale);
    auto grow = [s](int design, int desk) { return std::max(desk, int(std::lround(design * s))); };
    return Metrics{grow(kDesign.fontPixels, kDesk.fontPixels), grow(kDesign.iconPixels, kDesk.iconPixels),
                   grow(kDesign.textMinWidth, kDesk.textMinWidth), grow(kDesign.textMaxWidth, kDesk.textMaxWidth),
                   grow(kDesign.padding, kDesk.padding)};
}

// Tries the centre of the area first, then below, above, right and left of the region, and takes
// the first place that does not touch it. If none is free, the one covering the least wins.
QPoint MessageBox::placement(const QSize &box, const QRect &area, const QRect &keepClear, int gap)
{
    // right() and bottom() are the last pixel inside, hence the + 1. For a box larger than the
    // area the inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires; the box then starts at the area's top left, with its title in reach.
    auto inside = [&](QPoint p) {
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - box.width())));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - box.height())));
        return p;
    };
    const QPoint centred =
        inside(area.topLeft() + QPoint((area.width() - box.width()) / 2, (area.height() - box.height()) / 2));
    // A default-made QRect is not valid, so a request that names no region ends here.
    if (!keepClear.isValid())
        return centred;
    // The gap widens the region to be avoided, so a box that just clears it still stands that far
    // from the control.
    const QRect clear = keepClear.adjusted(-gap, -gap, gap, gap);
    if (!QRect(centred, box).intersects(clear))
        return centred;

    // Beside the region, centred on it along the other axis, so the eye goes from the one to the other.
    const QPoint middle = keepClear.topLeft() + QPoint(keepClear.width() / 2, keepClear.height() / 2);
    // In an area of 1024×768 at the origin, take a box of 400×200, a region of 200×40 at (400,
    // 350) and a gap of 20. Centred at (312, 284) the box would cover the region; the widened
    // region ends at y 409, so the first candidate is (300, 410), which fits and is returned.
    const QPoint candidates[] = {
        {middle.x() - box.width() / 2, clear.bottom() + 1},
        {middle.x() - box.width() / 2, clear.top() - box.height()},
        {clear.right() + 1, middle.y() - box.height() / 2},
        {clear.left() - box.width(), middle.y() - box.height() / 2},
    };
    QPoint best = centred;
    int bestOverlap = overlapArea(QRect(centred, box), clear);
    for (const QPoint &candidate : candidates) {
        // Pushing a candidate back inside the area can slide it over the region again, so the
        // overlap is measured after that.
        const QPoint p = inside(candidate);
        const int overlap = overlapArea(QRect(p, box), clear);
        if (overlap == 0)
            return p;
        // Strictly less, so on a tie the earlier place stays, the centre before all others.
        if (overlap < bestOverlap) {
            bestOverlap = overlap;
            best = p;
        }
    }
    return best;
}

MessageBox::MessageBox(QWidget *parent, const MessageRequest &request, int language)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(request.title);
    setWindowModality(Qt::ApplicationModal);
    setAccessibleName(request.title);
    setAccessibleDescription(request.text);
    // Must precede styleSheet() and addButton(), which read m_metrics.
    m_metrics = metrics(Dialogs::presentationScale(parent));
    const Metrics &m = m_metrics;

    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(m.fontPixels);
    setFont(font);
    setStyleSheet(styleSheet());

    auto *shell = new QVBoxLayout(this);
    shell->setContentsMargins(0, 0, 0, 0);
    // Ties the box to its layout's size hint, so the user cannot resize it.
    shell->setSizeConstraint(QLayout::SetFixedSize);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("messageFrame"));
    shell->addWidget(frame);
    auto *outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_title = new QLabel(request.title, frame);
    m_title->setObjectName(QStringLiteral("messageTitle"));
    m_title->setContentsMargins(m.padding, m.padding / 3, m.padding, m.padding / 3);
    m_title->installEventFilter(this);
    outer->addWidget(m_title);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(m.padding, m.padding, m.padding, m.padding / 2);
    body->setSpacing(m.padding);
    const QString iconPath = iconPicture(request.icon);
    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(frame);
        icon->setObjectName(QStringLiteral("messageIcon"));
        // The picture is scaled in device pixels and then marked with the ratio: 56 at a ratio of
        // 2 becomes 112 pixels shown at 56, sharp instead of stretched.
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap = QPixmap(iconPath).scaled(QSize(m.iconPixels, m.iconPixels) * ratio, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        icon->setPixmap(pixmap);
        icon->setFixedSize(m.iconPixels, m.iconPixels);
        body->addWidget(icon, 0, Qt::AlignTop);
    }

    m_text = new QLabel(request.text, frame);
    m_text->setObjectName(QStringLiteral("messageText"));
    // Names or file contents with < or & in them appear as written and are not read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFont(font);
    // As wide as its longest line, within the limits of this scale and of the window it stands over.
    const QFontMetrics fm(font);
    int natural = 0;
    for (const QString &line : request.text.split(QLatin1Char('\n')))
        natural = std::max(natural, fm.horizontalAdvance(line));
    int maxWidth = m.textMaxWidth;
    if (const QWidget *window = parent ? parent->window() : nullptr; window && window->width() > 0) {
        // Nine tenths of the window, less the icon and three paddings: left, right and between
        // icon and text. A window 500 wide at the console's sizes leaves 450 - 40 - 42 = 368,
        // which replaces the limit of 420.
        const int room = window->width() * 9 / 10 - m.iconPixels - 3 * m.padding;
        // In a very narrow window the text still gets half its usual minimum, even if the box then
        // grows wider than the window.
        maxWidth = std::max(m.textMinWidth / 2, std::min(maxWidth, room));
    }
    // Two spare pixels keep the longest line from wrapping. The lower limit is cut to maxWidth
    // because std::clamp needs its limits in order.
    m_text->setFixedWidth(std::clamp(natural + 2, std::min(m.textMinWidth, maxWidth), maxWidth));
    m_text->setMinimumHeight(m.iconPixels);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    body->addWidget(m_text, 1);
    outer->addLayout(body);

    m_buttonRow = new QWidget(frame);
    m_buttonRow->setObjectName(QStringLiteral("messageButtons"));
    auto *buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(m.padding, m.padding / 2, m.padding, m.padding);
    buttons->setSpacing(m.padding / 2);
    buttons->addStretch(1);
    outer->addWidget(m_buttonRow);

    // Every value but 2 gives Chinese captions.
    const bool chinese = language != 2;
    switch (request.buttons) {
    case MessageButtons::Ok:
        addButton(MessageAnswer::Ok, chinese ? QStringLiteral("确定") : QStringLiteral("OK"), true);
        m_escapeAnswer = MessageAnswer::Ok;
        break;
    case MessageButtons::YesNo: {
        // Only an explicit No moves the default; the request's initial value Ok leaves it on Yes.
        const bool noByDefault = request.defaultAnswer == MessageAnswer::No;
        addButton(MessageAnswer::Yes, chinese ? QStringLiteral("是") : QStringLiteral("Yes"), !noByDefault);
        addButton(MessageAnswer::No, chinese ? QStringLiteral("否") : QStringLiteral("No"), noByDefault);
        m_escapeAnswer = MessageAnswer::No;
        m_yesNo = true;
        break;
    }
    // The request's defaultAnswer is not consulted here: Enter means Ok.
    case MessageButtons::OkCancel:
        addButton(MessageAnswer::Ok, chinese ? QStringLiteral("确定") : QStringLiteral("OK"), true);
        addButton(MessageAnswer::Cancel, chinese ? QStringLiteral("取消") : QStringLiteral("Cancel"), false);
        m_escapeAnswer = MessageAnswer::Cancel;
        break;
    }
    // Until something else is chosen the answer is that of Esc, so a box taken down without a
    // click never reads as a Yes.
    m_answer = m_escapeAnswer;

    // The size is known now: stand over the window the message belongs to, clear of what it is about.
    adjustSize();
    // A visible window gives its frame; a hidden one gives its screen without the panels, and
    // without a parent it is the primary screen. If no area is found the box is not moved.
    QRect area;
    if (const QWidget *window = parent ? parent->window() : nullptr; window && window->isVisible())
        area = window->frameGeometry();
    else if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(placement(size(), area, request.keepClear, m.padding));
}

void MessageBox::addButton(MessageAnswer answer, const QString &caption, bool isDefault)
{
    auto *button = new QPushButton(caption, m_buttonRow);
    // The object name is the caption, so it changes with the language.
    button->setObjectName(caption);
    button->setDefault(isDefault);
    // An autoDefault button becomes the default while it has the focus, so after Tab, Enter
    // presses the focused button and not the one marked first.
    button->setAutoDefault(true);
    button->setMinimumWidth(m_metrics.fontPixels * 5);
    connect(button, &QPushButton::clicked, this, [this, answer] {
        // Stored before accept(), which emits the dialog's signals; their receivers may read the
        // answer at once.
        m_answer = answer;
        accept();
    });
    static_cast<QHBoxLayout *>(m_buttonRow->layout())->addWidget(button);
    if (isDefault)
        button->setFocus();
}

void MessageBox::keyPressEvent(QKeyEvent *event)
{
    // Y and N answer a question whichever button Enter would press.
    if (m_yesNo && event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Y || event->key() == Qt::Key_N)) {
        m_answer = event->key() == Qt::Key_Y ? MessageAnswer::Yes : MessageAnswer::No;
        accept();
        return;
    }
    // The base class handles the rest: Enter clicks the default button and Esc calls reject().
    QDialog::keyPressEvent(event);
}

// Closing the window also arrives here through QDialog, so it answers as Esc does.
void MessageBox::reject()
{
    m_answer = m_escapeAnswer;
    QDialog::reject();
}

bool MessageBox::eventFilter(QObject *watched, QEvent *event)
{
    // Without the window manager's frame the box is moved by its title strip.
    if (watched == m_title) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // The grip point relative to the box's corner. Pressed at (530, 310) with the box
                // at (500, 300) it is (30, 10); moving the mouse to (600, 400) puts the box at
                // (570, 390), without a jump.
                m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease: m_dragging = false; break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString MessageBox::styleSheet() const
{
    // Every colour is given here, on the box itself: a rule left out would be taken from the window the box
    // belongs to. Text #2b1610 on #fffaf0 is far above 4.5:1; the title's and the buttons' light lettering
    // on the red is above 5:1 (the buttons' at their lightest stop).
    const Metrics &m = m_metrics;
    const int border = std::max(2, m.fontPixels / 10);
    // Each arg() fills every occurrence of the lowest marker left, so the order of the calls must
    // match the numbering. For a font of 22: border 2, radius 7, padding 7 and 27, text 22, title
    // 18.
    return QStringLiteral(R"(
QWidget { background: transparent; color: #2b1610; font-family: "WenQuanYi Micro Hei"; font-size: %5px; }
MessageBox { background: #fffaf0; }
QFrame#messageFrame { background: #fffaf0; border: %1px solid #c9973e; }
QLabel#messageTitle { color: #fff8e6; background: #8e1420; border-bottom: %1px solid #d99a2b; font-size: %6px; font-weight: bold; }
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b3202c, stop:1 #7e101b);
    color: #fff8e6; border: %1px solid #9c6a1e; border-radius: %2px; padding: %3px %4px; font-weight: bold;
}
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c42a36, stop:1 #8d1520); }
QPushButton:default { border: %1px solid #d99a2b; }
QPushButton:focus { border-color: #f2c75c; }
)")
        .arg(border)
        .arg(std::max(5, m.fontPixels / 3))
        .arg(std::max(5, m.fontPixels / 3))
        .arg(std::max(18, m.fontPixels * 5 / 4))
        .arg(m.fontPixels)
        .arg(titlePixels(m));
}
