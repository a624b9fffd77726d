/*
 * Paints a moving test picture at the rate of the chosen format and can read the frame number back
 * out of it. start() and the timer both drive step(), which copies a cached background card, draws
 * the ball, the counter and the code row on the copy, and only then stores it and emits
 * frameArrived(). Choosing a format drops the card, so the next step() paints it afresh in the
 * right size. unplug() is final for a source: start() and step() do nothing afterwards.
 */
#include "platform/SyntheticCamera.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kCodeBits = 32;

// The code row: kCodeBits blocks across the full width, at the bottom, one twentieth of the height.
int codeHeight(const QSize &size)
{
    // step() and frameNumberOf() both take the height from here, which is how they agree on where
    // the row lies. A height of 480 gives 24; a height of 60 would give 3 and is raised to 4.
    return std::max(4, size.height() / 20);
}

} // namespace

SyntheticCameraSource::SyntheticCameraSource(const QString &description, QObject *parent)
    : CaptureSource(parent), m_description(description)
{
    m_format = formats().constFirst();
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SyntheticCameraSource::step);
}

SyntheticCameraSource::~SyntheticCameraSource() = default;

QList<CaptureFormat> SyntheticCameraSource::formats() const
{
    // The first entry is the format a new source starts with.
    return {
        {QSize(640, 480), 30, 30}, {QSize(320, 240), 30, 30}, {QSize(800, 600), 25, 25}, {QSize(1280, 720), 15, 15}};
}

bool SyntheticCameraSource::setFormat(const CaptureFormat &format)
{
    if (!formats().contains(format))
        return false;
    // A running timer is restarted with the new period, for example 67 ms at 15 frames per second;
    // a stopped source stays stopped.
    const bool running = isActive();
    m_format = format;
    m_card = QImage();
    if (running)
        m_timer->start(qRound(1000.0 / m_format.maxFrameRate));
    return true;
}

bool SyntheticCameraSource::start()
{
    if (m_unplugged)
        return false;
    m_frames = 0;
    // The camera's own rate, not the system's time scale: a camera does not run faster under test.
    m_timer->start(qRound(1000.0 / m_format.maxFrameRate));
    // Makes frame 1 at once, so latestFrame() has a picture before the first timeout. The counter
    // must be back at 0 by then.
    step();
    return true;
}

void SyntheticCameraSource::stop()
{
    // The last picture and the frame count stay readable after a stop; start() sets the count
    // back.
    m_timer->stop();
}

bool SyntheticCameraSource::isActive() const
{
    return !m_unplugged && m_timer->isActive();
}

void SyntheticCameraSource::unplug()
{
    if (m_unplugged)
        return;
    m_unplugged = true;
    m_timer->stop();
    // The last picture goes as well. Flag, timer and picture are all settled before lost() is
    // emitted, so its receivers find the source inactive.
    m_frame = QImage();
    emit lost();
}

void SyntheticCameraSource::prepareCard()
{
    const QSize size = m_format.resolution;
    m_card = QImage(size, QImage::Format_RGB32);
    QPainter p(&m_card);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width(), h = size.height();
    // Seven colour bars over the upper two thirds, a grey ramp below them.
    static const QRgb bars[] = {0xc0c0c0, 0xc0c000, 0x00c0c0, 0x00c000, 0xc000c0, 0xc00000, 0x0000c0};
    const int barsHeight = h * 2 / 3;
    // Each width is the difference of two rounded edges, so the bars meet without a gap: at w =
    // 640 the first runs from 0 to 91 and the second from 91 to 182.
    for (int i = 0; i < 7; ++i)
        p.fillRect(QRect(i * w / 7, 0, (i + 1) * w / 7 - i * w / 7, barsHeight), QColor::fromRgb(bars[i]));
    QLinearGradient ramp(0, 0, w, 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, barsHeight, w, h - barsHeight), ramp);
    // A centre circle with a cross, as on a broadcast card.
    p.setPen(QPen(QColor(255, 255, 255, 220), std::max(1, w / 200)));
    p.setBrush(Qt::NoBrush);
    const int r = h / 4;
    p.drawEllipse(QPoint(w / 2, h / 2), r, r);
    p.drawLine(w / 2 - r, h / 2, w / 2 + r, h / 2);
    p.drawLine(w / 2, h / 2 - r, w / 2, h / 2 + r);
    QFont font;
    font.setPixelSize(std::max(8, h / 16));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.fillRect(QRect(0, h / 24, w, h / 10), QColor(0, 0, 0, 150));
    p.drawText(QRect(0, h / 24, w, h / 10), Qt::AlignCenter, QStringLiteral("PRIZEDRAW 测试图像  %1×%2").arg(w).arg(h));
}

void SyntheticCameraSource::step()
{
    if (m_unplugged)
        return;
    if (m_card.isNull() || m_card.size() != m_format.resolution)
        prepareCard();
    ++m_frames;
    // A deep copy, so that the ball and the counter of one frame do not stay on the card for the
    // next.
    QImage frame = m_card.copy();
    const int w = frame.width(), h = frame.height();
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    // The ball crosses the picture once every three seconds at 30 frames per second.
    const double phase = double(m_frames % 90) / 90.0;
    // Frame 45 has phase 0.5, which puts the ball at half the width (0.1 + 0.4) and 0.55 of the
    // height. At frame 90 the phase is 0 again and the ball is back at the left.
    const QPointF centre(w * (0.1 + 0.8 * phase), h * (0.55 + 0.15 * std::sin(phase * 6.2832)));
    const double radius = h / 12.0;
    QRadialGradient ball(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    ball.setColorAt(0, QColor(255, 250, 210));
    ball.setColorAt(0.4, QColor(242, 199, 92));
    ball.setColorAt(1, QColor(150, 30, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(centre, radius, radius);

    QFont font;
    font.setPixelSize(std::max(8, h / 10));
    font.setBold(true);
    p.setFont(font);
    const QRect counterBox(w / 2 - w / 5, h * 2 / 3 - h / 7, w * 2 / 5, h / 8);
    p.fillRect(counterBox, QColor(0, 0, 0, 170));
    p.setPen(QColor(255, 241, 193));
    p.drawText(counterBox, Qt::AlignCenter, QStringLiteral("帧 %1").arg(m_frames, 6, 10, QLatin1Char('0')));

    // The code row is painted last, so neither the ball nor the card can cover a block.
    const int codeTop = h - codeHeight(frame.size());
    // Two marker blocks (white, black), then the frame number in 30 bits, highest first.
    for (int bit = 0; bit < kCodeBits; ++bit) {
        // Block 2 carries bit 29 of the number and block 31 carries bit 0. Frame 5 (binary 101)
        // therefore has blocks 29 and 31 white, besides the white marker.
        const bool on = bit == 0 || (bit >= 2 && ((quint64(m_frames) >> (kCodeBits - 1 - bit)) & 1u));
        p.fillRect(QRect(bit * w / kCodeBits, codeTop, (bit + 1) * w / kCodeBits - bit * w / kCodeBits, h - codeTop),
                   on ? Qt::white : Qt::black);
    }
    // Painting has to end before the image is stored, because assigning a QImage that is still
    // being painted on makes a deep copy.
    p.end();
    m_frame = frame;
    emit frameArrived();
}

qint64 SyntheticCameraSource::frameNumberOf(const QImage &frame)
{
    // With fewer pixels across than blocks, some block would have no pixel of its own to sample.
    if (frame.width() < kCodeBits || frame.height() < 20)
        return -1;
    const int w = frame.width(), h = frame.height();
    // Samples the middle of the row, away from its edges: at a height of 480 the row starts at 456
    // and y is 467.
    const int y = h - codeHeight(frame.size()) / 2 - 1;
    quint64 value = 0;
    for (int bit = 0; bit < kCodeBits; ++bit) {
        const int x = (bit * w / kCodeBits + (bit + 1) * w / kCodeBits) / 2;
        const QRgb c = frame.pixel(x, y);
        const int lo = std::min({qRed(c), qGreen(c), qBlue(c)}), hi = std::max({qRed(c), qGreen(c), qBlue(c)});
        // Leaves room for small colour changes in a copy. A tone in between gives -1 rather than a
        // guessed bit.
        const bool white = lo >= 200, black = hi <= 55;
        if (!white && !black)
            return -1;
        if ((bit == 0 && !white) || (bit == 1 && !black))
            return -1;
        if (bit >= 2)
            value = (value << 1) | (white ? 1u : 0u);
    }
    return qint64(value);
}

QStringList SyntheticCameraProvider::descriptions() const
{
    QStringList out;
    for (int i = 1; i <= m_count; ++i)
        out << QStringLiteral("合成测试图像 %1").arg(i);
    return out;
}

std::unique_ptr<CaptureSource> SyntheticCameraProvider::open(int index)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    // Indexes count from 0 and the names from 1, so index 0 opens the source whose name ends in 1.
    auto source = std::make_unique<SyntheticCameraSource>(descriptions().at(index));
    // The caller owns the source and may delete it whenever it likes; the QPointer then makes
    // lastOpened() return null.
    m_last = source.get();
    return source;
}
