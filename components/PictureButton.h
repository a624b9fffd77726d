#pragma once
#include <QAbstractButton>
#include <QPixmap>

// A button drawn entirely from pictures: normal, hot (mouse over), pressed and disabled.
// A missing hot or pressed picture falls back to the normal one; a missing disabled picture shows
// the normal one dimmed.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    void setNormalPicture(const QPixmap &p);
    void setHotPicture(const QPixmap &p);
    void setPressedPicture(const QPixmap &p);
    void setDisabledPicture(const QPixmap &p);
    QPixmap normalPicture() const { return m_normal; }
    QPixmap hotPicture() const { return m_hot; }
    QPixmap disabledPicture() const { return m_disabled; }

    // The picture the button shows in its present state.
    QPixmap currentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal, m_hot, m_pressed, m_disabled;
    bool m_hover = false;
};
