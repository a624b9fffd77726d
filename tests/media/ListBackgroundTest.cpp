/*
 * Checks that a picture is drawn as a repeating background behind a table's rows, by comparing
 * grabbed pixels with the decoded picture. A small two-coloured picture is encoded in memory and
 * set on a real view, and the expected colour at a point is worked out by wrapping its coordinates
 * around the picture's size. The tests also cover scrolling, a style sheet background, replacing
 * the picture, and data that cannot be decoded.
 */
#include "media/ListBackground.h"
#include "formats/Picture.h"

#include <QApplication>
#include <QBuffer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A 20×10 picture: red on the left half, blue on the right.
QByteArray twoColourPicture(const QColor &left = QColor(Qt::red), const QColor &right = QColor(Qt::blue))
{
    // The tile() helper wraps at this size, so a change here must be made there too.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            image.setPixelColor(x, y, right);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ListBackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Far more rows than fit in a view 160 pixels high, so there is something to scroll.
        model.setRowCount(60);
        model.setColumnCount(2);
        view.setModel(&model);
        // Grid lines would be painted over some of the sampled pixels.
        view.setShowGrid(false);
        // No current cell: its highlight would cover the picture in the first row.
        view.setFocusPolicy(Qt::NoFocus);
        view.resize(240, 160);
        view.show();
        QApplication::processEvents();
    }

    QColor pixel(int x, int y)
    {
        // Lets pending layout and paint events run first, so the grab shows the latest picture.
        QApplication::processEvents();
        return view.viewport()->grab().toImage().pixelColor(x, y);
    }

    // The colour the decoded picture has at (x, y) of the viewport, tiled from its top-left corner.
    static QColor tile(const QByteArray &bytes, int x, int y)
    {
        // Point (45, 97) wraps to (5, 7), in the left half. Decoding with the same Picture class
        // keeps the comparison exact.
        return Picture::decode(bytes).pixelColor(x % 20, y % 10);
    }

    QStandardItemModel model;
    QTableView view;
};

} // namespace

TEST_F(ListBackgroundTest, PictureIsTiledBehindTheRows)
{
    const QByteArray bytes = twoColourPicture();
    SetListBackground(&view, bytes);
    // If both halves decoded to one colour, the checks below could not notice a shifted picture.
    EXPECT_NE(tile(bytes, 5, 5), tile(bytes, 15, 5));
    // The list is larger than the picture: it repeats across and down.
    for (const QPoint p : {QPoint(5, 5), QPoint(15, 5), QPoint(45, 5), QPoint(55, 5), QPoint(15, 125), QPoint(45, 97)})
        EXPECT_EQ(pixel(p.x(), p.y()), tile(bytes, p.x(), p.y())) << p.x() << "," << p.y();

    // Scrolled, the picture stays in place behind the rows.
    view.verticalScrollBar()->setValue(7);
    EXPECT_EQ(pixel(5, 5), tile(bytes, 5, 5));
    // Row 13 wraps to row 3 of the picture; the scroll offset plays no part in the sum.
    EXPECT_EQ(pixel(15, 13), tile(bytes, 15, 13));
}

TEST_F(ListBackgroundTest, StyleSheetBackgroundDoesNotHideThePicture)
{
    view.setStyleSheet("QTableView { background: white; }");
    const QByteArray bytes = twoColourPicture();
    SetListBackground(&view, bytes);
    EXPECT_EQ(pixel(15, 5), tile(bytes, 15, 5));
    EXPECT_EQ(pixel(5, 5), tile(bytes, 5, 5));
}

TEST_F(ListBackgroundTest, SettingAgainReplacesThePictureInTheSameDecoration)
{
    SetListBackground(&view, twoColourPicture());
    ListBackground *first = ListBackground::of(&view);
    ASSERT_NE(first, nullptr);
    const QByteArray other = twoColourPicture(QColor(Qt::green), QColor(Qt::yellow));
    // Repeated calls must reuse the one decoration attached to the view, and not stack up new
    // ones.
    for (int i = 0; i < 20; ++i)
        SetListBackground(&view, other);
    EXPECT_EQ(ListBackground::of(&view), first);
    EXPECT_EQ(view.findChildren<ListBackground *>().size(), 1);
    EXPECT_EQ(pixel(5, 5), tile(other, 5, 5));
    EXPECT_EQ(pixel(15, 5), tile(other, 15, 5));
}

TEST_F(ListBackgroundTest, UndecodablePictureLeavesThePlainBackground)
{
    const QColor plain = pixel(5, 5);
    // Starts like a GIF but holds no image, so decoding fails and the view looks as it did before.
    SetListBackground(&view, QByteArray("GIF89a but not really"));
    EXPECT_EQ(pixel(5, 5), plain);
    EXPECT_TRUE(ListBackground::of(&view)->picture().isNull());

    const QByteArray bytes = twoColourPicture();
    SetListBackground(&view, bytes);
    EXPECT_EQ(pixel(5, 5), tile(bytes, 5, 5));
    // Empty data takes the picture away again.
    SetListBackground(&view, QByteArray());
    EXPECT_EQ(pixel(5, 5), plain);
}
