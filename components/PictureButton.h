#pragma once
#include <QAbstractButton>
#include <QPixmap>

// A button drawn entirely from pictures: normal, hot (mouse over), pressed and disabled.
// A missing hot or pressed picture falls back to the normal one; a missing disabled picture shows
// the normal one dimmed. A picture given by its resource name is decoded when it is first needed (a hot
// picture at the first hover), so a window with many buttons opens without decoding what it does not show.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    void setNormalPicture(const QPixmap &p);
    void setHotPicture(const QPixmap &p);
    void setPressedPicture(const QPixmap &p);
    void setDisabledPicture(const QPixmap &p);
    void setNormalPicture(const QString &resource);
    void setHotPicture(const QString &resource);
    QPixmap normalPicture() const { return m_normal.get(); }
    QPixmap hotPicture() const { return m_hot.get(); }
    QPixmap disabledPicture() const { return m_disabled.get(); }

    // The picture the button shows in its present state.
    QPixmap currentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // A picture held as it is or by its resource name until it is first drawn.
    class Picture
    {
    public:
        void set(const QPixmap &pixmap);
        void set(const QString &resource);
        const QPixmap &get() const;
        bool isNull() const { return get().isNull(); }

    private:
        mutable QPixmap m_pixmap;
        mutable QString m_resource;
    };

    Picture m_normal, m_hot, m_pressed, m_disabled;
    bool m_hover = false;
};
