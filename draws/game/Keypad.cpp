#include "draws/game/Keypad.h"

#include "draws/game/KeypadKey.h"
#include "draws/game/NumberBlock.h"
#include "platform/Dialogs.h"
#include "platform/SoundPlayer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kKeySize = NumberBlock::kSize;

} // namespace

KeypadLayout KeypadLayout::numberBlock(QPoint seven, int pitch, QPoint backspace, QPoint enter, QRect edit)
{
    KeypadLayout layout;
    for (int digit = 0; digit <= 9; ++digit)
        layout.digits[digit] = NumberBlock::digitKey<QRect>(seven.x(), seven.y(), digit, pitch);
    layout.backspace = QRect(backspace, QSize(kKeySize, kKeySize));
    layout.enter = QRect(enter, QSize(kKeySize, 2 * kKeySize));
    layout.edit = edit;
    return layout;
}

KeypadLayout KeypadLayout::translated(QPoint delta) const
{
    KeypadLayout moved = *this;
    for (QRect &rect : moved.digits)
        rect.translate(delta);
    moved.backspace.translate(delta);
    moved.enter.translate(delta);
    moved.edit.translate(delta);
    return moved;
}

KeypadConfig KeypadConfig::wheel()
{
    // The win panel (663×433) lies at (232, 184); the keypad picture on it sits right of the prize field, above
    // the phone field at (656, 553).
    KeypadConfig config;
    config.layout =
        KeypadLayout::numberBlock(QPoint(702, 384), 34, QPoint(804, 350), QPoint(804, 452), QRect(656, 553, 200, 36));
    config.clearOnClose = false;
    return config;
}

KeypadConfig KeypadConfig::egg()
{
    // Relative to the win panel's top-left corner; the egg screen moves it to the panel with setLayout().
    KeypadConfig config;
    config.digitPrefix = QStringLiteral("数字标签");
    config.editName = QStringLiteral("手机号编辑框");
    config.layout =
        KeypadLayout::numberBlock(QPoint(304, 266), 32, QPoint(402, 233), QPoint(402, 332), QRect(221, 164, 200, 36));
    return config;
}

KeypadConfig KeypadConfig::dice()
{
    // Relative to the keypad backdrop (350×300) at (624, 224).
    KeypadConfig config = egg();
    config.layout =
        KeypadLayout::numberBlock(QPoint(110, 112), 34, QPoint(212, 78), QPoint(212, 180), QRect(30, 30, 290, 36))
            .translated(QPoint(624, 224));
    return config;
}

KeypadConfig KeypadConfig::poker()
{
    // The same panel as the egg screen's, at (32, 110).
    KeypadConfig config = egg();
    config.layout = config.layout.translated(QPoint(32, 110));
    config.enterKeyChecksLength = false;
    config.commitsEmpty = true;
    return config;
}

Keypad::Keypad(QWidget *host, KeypadConfig config, QObject *parent)
    : QObject(parent ? parent : host), m_host(host), m_config(std::move(config))
{
    m_sound = new SoundPlayer(this);
    if (!m_config.backdrop.isNull()) {
        m_backdrop = new QLabel(host);
        m_backdrop->setObjectName(QStringLiteral("keypadBackdrop"));
        m_backdrop->setPixmap(QPixmap::fromImage(m_config.backdrop));
        m_backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_backdrop->hide();
    }
    // A click on a label passes the focus to the first parent that takes it on a click (a screen window often
    // does), which would leave the keyboard typing nowhere: the edit box takes it back after every label.
    for (int digit = 0; digit <= 9; ++digit) {
        auto *key = new KeypadKey(m_config.digitPrefix + QString::number(digit), host);
        connect(key, &KeypadKey::pressed, this, [this, digit] {
            pressDigit(digit);
            m_edit->setFocus();
        });
        m_digits[digit] = key;
    }
    m_backspace = new KeypadKey(m_config.backspaceName, host);
    connect(m_backspace, &KeypadKey::pressed, this, [this] {
        pressBackspace();
        m_edit->setFocus();
    });
    m_enter = new KeypadKey(m_config.enterName, host);
    connect(m_enter, &KeypadKey::pressed, this, &Keypad::pressEnter);

    m_edit = new QLineEdit(host);
    m_edit->setObjectName(m_config.editName);
    m_edit->setFrame(false);
    setEditFontPixels(m_config.editFontPixels);
    m_edit->installEventFilter(this);

    setLayout(m_config.layout);
    hide();
}

Keypad::~Keypad() = default;

void Keypad::setLayout(const KeypadLayout &layout)
{
    m_config.layout = layout;
    for (int digit = 0; digit <= 9; ++digit)
        m_digits[digit]->setGeometry(layout.digits[digit]);
    m_backspace->setGeometry(layout.backspace);
    m_enter->setGeometry(layout.enter);
    if (layout.edit.isValid())
        m_edit->setGeometry(layout.edit);
    if (m_backdrop)
        m_backdrop->setGeometry(QRect(m_config.backdropAt, m_config.backdrop.size()));
}

void Keypad::setEditFontPixels(int pixels)
{
    m_config.editFontPixels = pixels;
    // In the style sheet as well: a host window's style sheet (the console's) would otherwise override setFont.
    QFont font = m_edit->font();
    font.setPixelSize(pixels);
    font.setBold(true);
    m_edit->setFont(font);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #202020; border: none; "
                                         "padding: 0 6px; font-size: %1px; font-weight: bold; }")
                              .arg(pixels));
}

void Keypad::moveEdit(QPoint topLeft)
{
    m_edit->move(topLeft);
    m_config.layout.edit.moveTopLeft(topLeft);
}

void Keypad::show()
{
    m_edit->clear();
    if (m_backdrop) {
        m_backdrop->show();
        m_backdrop->raise();
    }
    for (KeypadKey *key : m_digits) {
        key->show();
        key->raise();
    }
    for (QWidget *w :
         {static_cast<QWidget *>(m_backspace), static_cast<QWidget *>(m_enter), static_cast<QWidget *>(m_edit)}) {
        w->show();
        w->raise();
    }
    m_edit->setFocus();
}

void Keypad::hide()
{
    if (m_backdrop)
        m_backdrop->hide();
    for (KeypadKey *key : m_digits)
        key->hide();
    m_backspace->hide();
    m_enter->hide();
    m_edit->hide();
}

void Keypad::close()
{
    hide();
    if (m_config.clearOnClose)
        m_edit->clear();
    if (m_config.onClose)
        m_config.onClose();
    emit closed();
}

bool Keypad::isShown() const
{
    return !m_edit->isHidden();
}

QString Keypad::text() const
{
    return m_edit->text();
}

QString Keypad::digitSound(int digit)
{
    return QStringLiteral(":/sounds/keypad/digit%1.wav").arg(digit);
}

void Keypad::pressDigit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    m_edit->setText(m_edit->text() + QString::number(digit));
    // An effect, so a screen's own current sound is not cut off by a key.
    m_sound->effect(digitSound(digit));
}

void Keypad::pressBackspace()
{
    const QString text = m_edit->text();
    if (!text.isEmpty())
        m_edit->setText(text.left(text.size() - 1));
}

void Keypad::pressEnter()
{
    accept(false);
}

void Keypad::enterKey()
{
    accept(m_config.enterKeyChecksLength);
}

void Keypad::accept(bool checkLength)
{
    const QString phone = m_edit->text();
    // Characters, not UTF-16 units: a pasted character outside the BMP still counts once.
    if (checkLength && !phone.isEmpty() && phone.toUcs4().size() != 11) {
        Dialogs::show(m_host, QStringLiteral("手机号不正确"), QStringLiteral("错误信息"), MessageIcon::Warning, m_edit);
        return;
    }
    if (!phone.isEmpty() || m_config.commitsEmpty) {
        if (m_config.commit)
            m_config.commit(phone);
        emit committed(phone);
    }
    close();
}

bool Keypad::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Only a new press: a held Enter would otherwise close "手机号不正确" and open it again at the key
            // repeat rate.
            if (!key->isAutoRepeat())
                enterKey();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
