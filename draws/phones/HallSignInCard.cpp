/*
 * Lays out and paints the card that asks guests to sign in by phone. The constructor makes the
 * children with their fixed texts, the setters change only texts, and place() gives them fonts,
 * colours and geometry, so the card is not laid out until place() has run, and it must run again
 * when the screen's height changes. The height is kept, and paintEvent() draws the shadow and rim
 * at the same scale from it.
 */
#include "draws/phones/HallSignInCard.h"

#include "components/QrCodeCard.h"
#include "components/QrCodeLabel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
// Plain text keeps a reason or address with < or & in it from being read as markup, and mouse
// events pass through to whatever lies beneath the label.
QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

HallSignInCard::HallSignInCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("手机签到卡片"));
    m_code = new QrCodeLabel(this);
    m_code->setObjectName(QStringLiteral("手机签到二维码"));
    m_title = label(this, "手机签到说明");
    m_title->setText(QStringLiteral("手机扫码签到"));
    m_hint = label(this, "手机签到提示");
    m_hint->setText(QStringLiteral("扫码填写姓名和手机号即可参加抽奖\n开奖时签到结束"));
    m_hint->setWordWrap(true);
    m_count = label(this, "手机签到人数");
    setCount(0);
    m_commitmentCaption = label(this, "种子承诺说明");
    m_commitmentCaption->setText(QStringLiteral("随机种子 SHA-256（签到前已公布）："));
    m_commitment = label(this, "手机签到种子承诺");
    m_commitment->setWordWrap(true);
    m_url = label(this, "手机签到网址");
    m_url->setAlignment(Qt::AlignCenter);
    // Takes back what label() set: text that mouse events pass through could not be selected.
    m_url->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void HallSignInCard::setAddress(const QString &url)
{
    m_code->setText(url);
    m_url->setText(url);
}

void HallSignInCard::setProblem(const QString &text)
{
    m_code->setText(QString());
    m_url->setText(text);
    // The address line does not wrap, so a long reason can be cut off there; the tooltip holds all
    // of it.
    m_url->setToolTip(text);
}

void HallSignInCard::setCount(int count)
{
    m_count->setText(countText(count));
}

void HallSignInCard::setCommitment(const QString &seedSha256)
{
    // Two lines of 32 digits, so each can be read off and compared in halves.
    m_commitment->setText(seedSha256.left(32) + QLatin1Char('\n') + seedSha256.mid(32));
}

void HallSignInCard::place(const QRect &rect, int screenHeight)
{
    m_screenHeight = screenHeight;
    // Must come before the children are placed, since width() below has to be the new width.
    setGeometry(rect);
    const double s = screenHeight / 768.0;
    // Scales design pixels of a 768-line screen and rounds, never below 1. At 1080 lines s is
    // 1.40625, so px(18) is 25.3, which becomes 25.
    auto px = [s](double design) { return std::max(1, int(design * s + 0.5)); };
    const int pad = px(18);
    // The code with its quiet zone and the address follow the rule every phone card follows.
    const int code = std::max(QrCodeCard::codeSideFor(screenHeight), px(262));
    const int urlHeight = std::max(px(24), 22);
    m_code->setGeometry(pad, pad, code, code);
    const int urlPixels = QrCodeCard::addressPixelsFor(screenHeight);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(urlPixels);
    m_url->setFont(mono);
    m_url->setGeometry(pad / 2, pad + code + px(4), width() - pad, urlHeight);
    m_url->setStyleSheet(QStringLiteral("QLabel { color: #fff3c4; }"));

    const int left = pad * 2 + code;
    const int right = width() - pad;
    const int column = right - left;
    auto style = [](QLabel *l, int pixels, const char *colour, bool bold) {
        QFont f = l->font();
        f.setPixelSize(pixels);
        f.setBold(bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(QLatin1String(colour)));
    };
    style(m_title, px(34), "#ffe9a8", true);
    m_title->setGeometry(left, pad, column, px(46));
    style(m_hint, px(16), "#f6e3bb", false);
    m_hint->setGeometry(left, pad + px(50), column, px(46));
    style(m_count, px(40), "#ffffff", true);
    m_count->setGeometry(left, pad + px(104), column, px(56));
    style(m_commitmentCaption, std::max(12, px(13)), "#f3dca4", false);
    m_commitmentCaption->setGeometry(left, pad + px(176), column, px(20));
    // The labels keep their own copy of a font, so the address above stays at its size.
    mono.setPixelSize(std::max(12, px(13)));
    m_commitment->setFont(mono);
    m_commitment->setStyleSheet(QStringLiteral("QLabel { color: #fff3c4; background: transparent; }"));
    m_commitment->setGeometry(left, pad + px(198), column, px(44));
    update();
}

void HallSignInCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_screenHeight / 768.0;
    // The rim is 3 * s wide and centred on this edge, so the inset of 2 * s leaves room for its
    // outer half.
    const QRectF r = QRectF(rect()).adjusted(2 * s, 2 * s, -2 * s, -2 * s);
    const qreal radius = 18 * s;
    // A soft shadow, the dark-red card, a gold rim.
    for (int i = 6; i >= 1; --i) {
        // The six faint layers add up where they overlap, so the shade is darkest beside the card
        // and fades outwards.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(r.adjusted(-i * s, -i * s + 3 * s, i * s, i * s + 3 * s), radius + i, radius + i);
    }
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0x6e, 0x0a, 0x1a));
    fill.setColorAt(1, QColor(0x38, 0x04, 0x0e));
    p.setBrush(fill);
    QLinearGradient rim(r.topLeft(), r.bottomRight());
    rim.setColorAt(0, QColor(0xff, 0xe9, 0xa8));
    rim.setColorAt(0.5, QColor(0xd9, 0xa4, 0x41));
    rim.setColorAt(1, QColor(0xff, 0xe0, 0x8a));
    p.setPen(QPen(QBrush(rim), std::max(2.0, 3 * s)));
    p.drawRoundedRect(r, radius, radius);
}
