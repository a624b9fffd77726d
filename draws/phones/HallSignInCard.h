#pragma once
#include <QWidget>

class QLabel;
class QrCodeLabel;

// The card the number screen shows over its banner while guests sign in from their phones: the QR code of
// the sign-in page (`手机签到二维码`, sized by the rule of QrCodeCard: a third of the screen's height with
// its quiet zone at least, the address at least 14 px at 768 lines), the
// address under it (`手机签到网址`), the guests signed in so far (`手机签到人数`, "已签到 N 人") and the
// draw's seed commitment, published before anyone signed in.
class HallSignInCard : public QWidget
{
    Q_OBJECT
public:
    explicit HallSignInCard(QWidget *parent);

    void setAddress(const QString &url);
    // The server could not start: the reason stands where the address would.
    void setProblem(const QString &text);
    void setCount(int count);
    void setCommitment(const QString &seedSha256);
    // Lays the card out for a screen of that height inside this rectangle.
    void place(const QRect &rect, int screenHeight);

    static QString countText(int count) { return QStringLiteral("已签到 %1 人").arg(count); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QrCodeLabel *m_code;
    QLabel *m_title;
    QLabel *m_hint;
    QLabel *m_count;
    QLabel *m_commitmentCaption;
    QLabel *m_commitment;
    QLabel *m_url;
    int m_screenHeight = 768;
};
