#pragma once
#include <QByteArray>
#include <QObject>
#include <QPixmap>

class QAbstractScrollArea;

// A picture painted behind the rows of a list view (the winners list, the photo thumbnail strip),
// repeated from the top-left corner when the list is larger than the picture. The decoration lives as a
// child of the list, so a list that is destroyed takes it along and a new list starts plain. The picture
// is decoded only when it is set; painting tiles the prepared pixmap. The picture is painted as the
// viewport's first layer, after whatever plain background the palette or a style sheet gives it, so the
// rows and their texts are drawn over it.
class ListBackground : public QObject
{
    Q_OBJECT
public:
    // Decorates the list or changes its picture; the new picture is visible at once. Bytes that cannot
    // be decoded leave the list with its plain background.
    static void set(QAbstractScrollArea *list, const QByteArray &picture);
    // The list's decoration, nullptr when it was never given a picture.
    static ListBackground *of(const QAbstractScrollArea *list);

    // The picture shown now; null when the list is plain.
    QPixmap picture() const { return m_picture; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ListBackground(QAbstractScrollArea *list);
    void apply(const QByteArray &bytes);

    QAbstractScrollArea *m_list;
    QPixmap m_picture;
};

// The console and the photo sign-in call it by this name.
inline void SetListBackground(QAbstractScrollArea *list, const QByteArray &picture)
{
    ListBackground::set(list, picture);
}
