/*
 * Shows the live picture of one capture source in a widget and hands out its frames as images or
 * BMP bytes. A frame signal only raises a flag; the preview timer then fetches and scales the
 * latest frame, and painting draws that scaled copy. A snapshot reads the source directly and does
 * not need the timer. A lost source stays in place but counts as not connected until the next
 * connect or disconnect frees it.
 */
#include "platform/CaptureWindow.h"

#include "platform/CaptureFormatDialog.h"
#include "platform/Dialogs.h"
#include "platform/CaptureService.h"
#include "platform/CaptureSource.h"

#include <QPainter>
#include <QTimer>
#include <QtEndian>
#include <cstring>

namespace {

void putLe32(char *at, quint32 v)
{
    qToLittleEndian(v, at);
}

void putLe16(char *at, quint16 v)
{
    qToLittleEndian(v, at);
}

} // namespace

CaptureWindow::CaptureWindow(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so each path through paintEvent() has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_preview = new QTimer(this);
    connect(m_preview, &QTimer::timeout, this, &CaptureWindow::onPreviewTick);
}

CaptureWindow::~CaptureWindow()
{
    disconnectSource();
}

int CaptureWindow::driverCount() const
{
    return std::min<int>(kMaxDrivers, int(CaptureService::provider().descriptions().size()));
}

QString CaptureWindow::driverDescription(int index) const
{
    const QStringList all = CaptureService::provider().descriptions();
    return index >= 0 && index < std::min<int>(kMaxDrivers, int(all.size())) ? all.at(index) : QString();
}

bool CaptureWindow::connectSource(int number)
{
    // Read first, because disconnectSource() stops the timer. The old source is let go even when
    // the number turns out to be invalid.
    const bool previewing = isPreviewing();
    disconnectSource();
    if (number < 1 || number > driverCount())
        return false;
    m_source = CaptureService::provider().open(number - 1);
    if (!m_source) {
        update();
        return false;
    }
    connect(m_source.get(), &CaptureSource::frameArrived, this, [this] { m_fresh = true; });
    connect(m_source.get(), &CaptureSource::lost, this, &CaptureWindow::onSourceLost);
    // The timer keeps its interval while stopped, so the preview goes on at the old pace. A failed
    // start does not change the result: the source still counts as connected.
    if (previewing)
        startPreview(m_preview->interval());
    update();
    return true;
}

void CaptureWindow::disconnectSource()
{
    m_preview->stop();
    if (m_formatDialog)
        m_formatDialog->reject();
    if (m_source) {
        // Cut off before stop(), so that a signal sent while stopping can't raise m_fresh again or
        // report the source as lost.
        m_source->disconnect(this);
        m_source->stop();
        m_source.reset();
    }
    m_shown = QImage();
    m_fresh = false;
    m_lost = false;
    update();
}

bool CaptureWindow::isConnected() const
{
    return m_source != nullptr && !m_lost;
}

bool CaptureWindow::startPreview(int intervalMs)
{
    if (!isConnected())
        return false;
    if (!m_source->isActive() && !m_source->start())
        return false;
    // The camera runs at its own rate; the window repaints at the preview interval, with the latest frame.
    m_preview->start(std::max(1, intervalMs));
    // A frame that is already waiting shows at once instead of after the first interval.
    onPreviewTick();
    return true;
}

void CaptureWindow::stopPreview()
{
    m_preview->stop();
    if (m_source)
        m_source->stop();
}

bool CaptureWindow::isPreviewing() const
{
    return m_preview->isActive();
}

void CaptureWindow::onPreviewTick()
{
    if (!m_fresh || !m_source)
        return;
    // Several frames between two ticks cost one scaling. A null frame leaves the old picture up
    // until the next arrival.
    m_fresh = false;
    const QImage frame = m_source->latestFrame();
    if (frame.isNull())
        return;
    m_shown = frame.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ++m_framesShown;
    update();
}

void CaptureWindow::onSourceLost()
{
    // The source object is kept, since this may run inside its own signal; deleting the sender
    // there would pull it away under the call.
    m_lost = true;
    m_preview->stop();
    if (m_formatDialog)
        m_formatDialog->reject();
    m_shown = QImage();
    m_fresh = false;
    update();
    emit sourceLost();
}

QImage CaptureWindow::noCameraCard() const
{
    if (m_card.size() != size()) {
        const QImage card(QStringLiteral(":/pictures/camera/no_camera.png"));
        auto &cache = const_cast<QImage &>(m_card);
        if (!card.isNull()) {
            cache = card.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
        } else {
            cache = QImage(size(), QImage::Format_RGB32);
            cache.fill(QColor(0x10, 0x18, 0x3c));
            QPainter p(&cache);
            p.setPen(Qt::white);
            p.drawText(cache.rect(), Qt::AlignCenter, QStringLiteral("未检测到摄像头"));
        }
    }
    return m_card;
}

QImage CaptureWindow::snapshot() const
{
    if (isConnected()) {
        const QImage frame = m_source->latestFrame();
        if (!frame.isNull())
            return frame;
    }
    return noCameraCard();
}

QImage CaptureWindow::windowPicture() const
{
    if (isConnected()) {
        const QImage frame = m_source->latestFrame();
        if (!frame.isNull())
            return fitted(frame, size());
    }
    return noCameraCard();
}

QImage CaptureWindow::fitted(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    // A 1280×720 picture in a 400×400 window scales to 400×225 and is drawn at (0, 87), leaving
    // black bars above and below.
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    p.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    return out;
}

QByteArray CaptureWindow::snapshotBmp() const
{
    return toBmp(snapshot());
}

QByteArray CaptureWindow::toBmp(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(stride) * quint32(h);
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also supplies the
    // row padding and the header fields not set below, among them compression 0 for plain pixels.
    QByteArray out(int(54 + pixelBytes), '\0');
    char *b = out.data();
    b[0] = 'B';
    b[1] = 'M';
    putLe32(b + 2, 54 + pixelBytes); // file size
    putLe32(b + 10, 54);             // offset of the pixels
    putLe32(b + 14, 40);             // BITMAPINFOHEADER
    putLe32(b + 18, quint32(w));
    putLe32(b + 22, quint32(h)); // positive: rows bottom-up
    putLe16(b + 26, 1);
    putLe16(b + 28, 24);
    putLe32(b + 34, pixelBytes);
    putLe32(b + 38, 2835); // 72 dpi
    putLe32(b + 42, 2835);
    for (int y = 0; y < h; ++y) {
        const uchar *src = rgb.constScanLine(y);
        auto *dst = reinterpret_cast<uchar *>(b + 54 + qsizetype(h - 1 - y) * stride);
        for (int x = 0; x < w; ++x) {
            // RGB888 stores red first; BMP wants blue first.
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return out;
}

bool CaptureWindow::openSourceDialog()
{
    return false;
}

bool CaptureWindow::openDisplayDialog()
{
    return false;
}

bool CaptureWindow::openCompressionDialog()
{
    return false;
}

bool CaptureWindow::openFormatDialog()
{
    if (!isConnected() || m_source->formats().isEmpty())
        return false;
    if (m_formatDialog) {
        m_formatDialog->raise();
        return true;
    }
    auto *dialog = new CaptureFormatDialog(m_source->description(), m_source->formats(), m_source->format(), this);
    // The dialog deletes itself on closing and the QPointer then turns null, so the next call
    // builds a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::Window);
    m_formatDialog = dialog;
    dialog->adjustSize();
    Dialogs::centreOver(dialog, this);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (!m_source)
            return;
        m_source->setFormat(dialog->chosenFormat());
        m_fresh = true;
    });
    dialog->open();
    return true;
}

void CaptureWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scaled copy no longer fits. The flag lets the next tick rescale the latest frame even if
    // no new one has arrived.
    m_fresh = m_source != nullptr;
    m_shown = QImage();
}

void CaptureWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (isConnected() && !m_shown.isNull()) {
        p.fillRect(rect(), Qt::black);
        p.drawImage(QPoint((width() - m_shown.width()) / 2, (height() - m_shown.height()) / 2), m_shown);
        return;
    }
    if (isConnected() && m_source->isActive()) {
        p.fillRect(rect(), Qt::black); // the first frame is on its way
        return;
    }
    // Reached without a source, after a loss, or when a connected source is idle and no scaled
    // frame is at hand.
    p.drawImage(rect(), noCameraCard());
}
