#pragma once
#include "platform/CaptureFormatDialog.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

class CaptureSource;
class QTimer;

// The video capture window: the live picture of one source, scaled into the window, and the snapshot of
// the latest frame. Sources come from CaptureService's provider, numbered from 1 in driver order (at most
// ten). Without a source, or once the source is lost, the window shows the "no camera" card, and a snapshot
// is that card at the window's size, so whoever takes pictures keeps working.
//
// Of the driver dialogs only the format dialog exists (the source's resolutions and frame rates); the
// source, display and compression dialogs report that the source has none.
class CaptureWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxDrivers = 10;

    explicit CaptureWindow(QWidget *parent = nullptr);
    ~CaptureWindow() override;

    int driverCount() const;
    // index from 0; empty when there is no such driver.
    QString driverDescription(int index) const;

    // Disconnects the current source and connects source `number` (from 1); false when there is none.
    bool connectSource(int number);
    void disconnectSource();
    bool isConnected() const;
    CaptureSource *source() const { return m_source.get(); }

    // The source runs and the window shows its latest frame every intervalMs; false without a source.
    bool startPreview(int intervalMs);
    void stopPreview();
    bool isPreviewing() const;

    // The latest frame at the source's own size, or the no-camera card at the window's size.
    QImage snapshot() const;
    // The window's picture at its on-screen size: the latest frame scaled into the window on black, as the
    // preview shows it, or the no-camera card.
    QImage windowPicture() const;
    // A picture scaled into a window of this size as the preview shows it: proportions kept, centred on black.
    static QImage fitted(const QImage &picture, const QSize &size);
    // The snapshot as the bytes of a BMP file (24 bits per pixel).
    QByteArray snapshotBmp() const;
    static QByteArray toBmp(const QImage &image);

    // Each returns false when the source has no such dialog or no source is connected. The format dialog
    // opens without blocking; the chosen format is applied when the operator confirms it.
    bool openSourceDialog();
    bool openFormatDialog();
    bool openDisplayDialog();
    bool openCompressionDialog();
    CaptureFormatDialog *formatDialog() const { return m_formatDialog; }

    // Frames shown so far (the preview's own count).
    qint64 framesShown() const { return m_framesShown; }

signals:
    // The connected source went away; the window now shows the no-camera card.
    void sourceLost();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onPreviewTick();
    void onSourceLost();
    QImage noCameraCard() const;

    std::unique_ptr<CaptureSource> m_source;
    QTimer *m_preview = nullptr;
    QImage m_shown; // the latest frame scaled to the window, kept until the next one
    QImage m_card;
    bool m_fresh = false;
    bool m_lost = false; // the connected source went away
    qint64 m_framesShown = 0;
    QPointer<CaptureFormatDialog> m_formatDialog;
};
