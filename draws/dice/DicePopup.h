#pragma once
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The result pop-up of the dice screen (`图片框1`): while it grows it shows an empty gold-framed panel; once the
// result stands it shows its picture (the built-in one or the operator's), filling the pop-up without distortion.
class DicePopup : public QWidget
{
    Q_OBJECT
public:
    explicit DicePopup(QWidget *parent = nullptr);

    // A null picture clears it: the empty panel shows.
    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }

    // A picture file chosen by the operator, decoded for a pop-up of `shownSize`: a null image when the file is
    // missing, unreadable or no picture. A picture far larger than the pop-up is decoded reduced, so that no file
    // can take the memory or the time of a full decode of its size.
    static QImage loadPicture(const QString &path, const QSize &shownSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_picture;
    QPixmap m_shown; // the picture at the widget's size
};
