#pragma once
#include <QWidget>

class QLabel;
class QrCodeLabel;

// The card a draw screen shows for the phones in the hall: a caption, the QR code of an address, and the address
// written out under it, on a dark face in a gold frame of its own.
//
// The sizes follow one rule for every screen that shows it, so that a phone at the back of the hall reads the code
// on any of them: the code with its quiet zone is at least a third of the screen's height (codeSideFor) and the
// address at least 14 px on a 768-line screen, scaled up with the screen (addressPixelsFor). The screen places the
// card (its height at least minimumHeightFor) and says how tall the screen is; the card lays itself out.
class QrCodeCard : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeCard(QWidget *parent = nullptr);

    // The least side in pixels of the code with its quiet zone on a screen screenHeight pixels tall.
    static int codeSideFor(int screenHeight);
    // The least letter size in pixels of the address on a screen screenHeight pixels tall.
    static int addressPixelsFor(int screenHeight);
    // The least height of a card on such a screen: caption, code and address with their spacing.
    static int minimumHeightFor(int screenHeight);

    void setScreenHeight(int pixels);
    void setCaption(const QString &text);
    // The code of the address and the address under it.
    void setAddress(const QString &url);
    // No code: the text (why there is none) stands where the address would.
    void setProblem(const QString &text);

    QrCodeLabel *code() const { return m_code; }
    QLabel *captionLabel() const { return m_caption; }
    QLabel *addressLabel() const { return m_address; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    int m_screenHeight = 768;
    QLabel *m_caption;
    QrCodeLabel *m_code;
    QLabel *m_address;
};
