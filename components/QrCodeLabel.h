#pragma once
#include "formats/QrCode.h"

#include <QWidget>

// A QR code as large as the widget allows, drawn in whole pixels per module so that its edges stay sharp
// when a projector shows it, on a white square as large as the widget, with at least the quiet zone the standard
// asks for.
class QrCodeLabel : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeLabel(QWidget *parent = nullptr);

    // Shows the code of this text (UTF-8); an empty text, or one too long for a code, shows nothing.
    void setText(const QString &text);
    QString text() const { return m_text; }
    bool hasCode() const { return !m_code.isNull(); }
    // The pixels per module at the present size; 0 without a code.
    int moduleSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kQuietModules = 4;
    QString m_text;
    QrCode m_code;
};
