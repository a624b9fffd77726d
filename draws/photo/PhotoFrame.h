#pragma once
#include <QImage>
#include <QWidget>

// A picture box that shows one photo whole, scaled into the box with its proportions kept, on a dark face;
// empty, it shows only the face.
class PhotoFrame : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoFrame(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    void clear() { setImage(QImage()); }
    QImage image() const { return m_image; }
    bool isEmpty() const { return m_image.isNull(); }

signals:
    // A photo was put in or taken out.
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    QImage m_scaled;
};
