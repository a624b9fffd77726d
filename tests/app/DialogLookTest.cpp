/*
 * Checks that message boxes and file dialogs stay legible under a parent with the console's style
 * sheet, and that their texts and column widths suit the chosen language. The legibility tests
 * draw a dialog into an image, map a label or button to its rectangle there and measure the
 * contrast of the colours inside it. The language tests build a new dialog after each switch and
 * read its texts. The language outlives a dialog, so the tests that change it set it back to 1 at
 * their end.
 */
#include "TestEnv.h"

#include "app/ConsoleStyle.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "state/AppState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QHash>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white: each channel is made
// linear first, then weighted by how bright the eye sees it. Alpha is ignored.
double luminance(QRgb rgb)
{
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the lettering inside a rectangle of a rendered widget: the face is the most frequent
// colour there, the lettering the pixel that stands out from it the most (the core of a glyph stroke).
double letteringContrast(const QImage &image, const QRect &area)
{
    // Counting the colours first means that the contrast is worked out once for a colour, not once
    // for a pixel.
    QHash<QRgb, int> counts;
    // bottom() and right() of a QRect are the last row and column inside it, hence <=. The area is
    // read as image pixels, so it has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb face = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            face = it.key();
        }
    }
    // An area of one flat colour, or an empty one, keeps this 1.0, so lettering that was not drawn
    // at all fails the check just as faint lettering does.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(face, it.key()));
    return best;
}

// A parent in the console's look, light lettering included: nothing of it may reach a dialog.
class DialogLook : public TestEnv
{
protected:
    void SetUp() override
    {
        // The sheet is set on the parent and not on the application, because Qt hands a widget's
        // style sheet down to its children: this is the way by which it could reach a dialog.
        console.setStyleSheet(ConsoleStyle::styleSheet());
        console.resize(800, 400);
        console.show();
    }

    // Shows the dialog without exec(), which would block the test, and lets the pending events run
    // so that layout and styling are settled before the picture is taken. The image covers the
    // whole dialog from its top left corner, so a position mapped to the dialog is a position in
    // the image. Sizes and positions should be read after this call, once the layout is done.
    QImage render(QWidget &dialog)
    {
        dialog.show();
        QApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        dialog.hide();
        return image;
    }

    // Lives as long as the fixture. The tests hold their dialogs in local unique_ptrs, which are
    // gone before this parent is, so no dialog is deleted twice.
    QWidget console;
};

TEST_F(DialogLook, EveryIconKindShowsLegibleTextAndButtons)
{
    const struct
    {
        MessageIcon icon;
        MessageButtons buttons;
        const char *text;
    } cases[] = {
        {MessageIcon::Information, MessageButtons::Ok, "没有13900000001的中奖记录!"},
        {MessageIcon::Warning, MessageButtons::Ok, "奖品数量不能为空或负数"},
        {MessageIcon::Error, MessageButtons::Ok, "无法打开中奖记录数据库“Winrecord.edb”！"},
        {MessageIcon::Question, MessageButtons::YesNo, "抽奖正在进行，结束本次抽奖活动吗？"},
        {MessageIcon::None, MessageButtons::OkCancel, "Please set the lottery method and then click Start."},
    };
    for (const auto &c : cases) {
        MessageRequest request;
        request.text = QString::fromUtf8(c.text);
        request.title = QStringLiteral("信息：");
        request.icon = c.icon;
        request.buttons = c.buttons;
        const std::unique_ptr<MessageBox> box = Dialogs::createMessageBox(&console, request);
        const QImage image = render(*box);

        // The parts are found by object name, so renaming one in the message box breaks this test;
        // the ASSERT stops it before a null pointer is used.
        auto *label = box->findChild<QLabel *>(QStringLiteral("messageText"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), request.text);
        // mapTo is needed because a label's own position is relative to its direct parent, which
        // need not be the box itself.
        const QRect textArea(label->mapTo(box.get(), QPoint(0, 0)), label->size());
        EXPECT_GE(letteringContrast(image, textArea), 4.5) << c.text;
        auto *title = box->findChild<QLabel *>(QStringLiteral("messageTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), request.title);
        EXPECT_GE(letteringContrast(image, QRect(title->mapTo(box.get(), QPoint(0, 0)), title->size())), 4.5);
        // Every kind has our own picture; a box without an icon has none.
        auto *icon = box->findChild<QLabel *>(QStringLiteral("messageIcon"));
        // Compares two truths, so it fails both for a missing picture and for one that appears
        // with MessageIcon::None.
        EXPECT_EQ(icon != nullptr, c.icon != MessageIcon::None) << c.text;
        if (icon)
            EXPECT_FALSE(icon->pixmap().isNull()) << c.text;

        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
        // YesNo and OkCancel both have two buttons. The count is asserted so that the loop below
        // cannot pass by finding no button to measure.
        ASSERT_EQ(buttons.size(), c.buttons == MessageButtons::Ok ? 1 : 2) << c.text;
        for (QPushButton *button : buttons) {
            // The face of a button is measured inside its border, where the lettering sits.
            const QRect inside = QRect(button->mapTo(box.get(), QPoint(0, 0)), button->size()).adjusted(4, 4, -4, -4);
            EXPECT_GE(letteringContrast(image, inside), 4.5) << c.text << " " << button->text().toStdString();
        }
    }
}

TEST_F(DialogLook, FileDialogsKeepTheirOwnLook)
{
    for (auto kind : {FileRequest::Kind::OpenFile, FileRequest::Kind::SaveFile, FileRequest::Kind::Folder}) {
        FileRequest request;
        request.kind = kind;
        request.title = QStringLiteral("导入抽奖资料");
        request.filter = QStringLiteral("文本文件（*.txt) (*.txt)");
        request.directory = dir.path();
        const std::unique_ptr<QFileDialog> dialog = Dialogs::createFileDialog(&console, request);
        // The rest depends on this option: a native dialog would have no Qt label to find and
        // nothing of its own to grab.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        const QImage image = render(*dialog);
        // This is the name that Qt's own file dialog gives to the label in front of the folder
        // box.
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel"));
        ASSERT_NE(label, nullptr);
        const QRect area(label->mapTo(dialog.get(), QPoint(0, 0)), label->size());
        EXPECT_GE(letteringContrast(image, area), 4.5);
    }
}

} // namespace

TEST_F(DialogLook, MessageButtonsSpeakTheLanguageOfTheConsole)
{
    struct Case
    {
        int language;
        MessageButtons buttons;
        QStringList captions;
    } cases[] = {
        {1, MessageButtons::Ok, {QStringLiteral("确定")}},
        {1, MessageButtons::YesNo, {QStringLiteral("是"), QStringLiteral("否")}},
        {1, MessageButtons::OkCancel, {QStringLiteral("确定"), QStringLiteral("取消")}},
        {2, MessageButtons::YesNo, {QStringLiteral("Yes"), QStringLiteral("No")}},
        {2, MessageButtons::OkCancel, {QStringLiteral("OK"), QStringLiteral("Cancel")}},
    };
    for (const Case &c : cases) {
        // Set before the box is created, as createMessageBox is given no language and has to take
        // the one set last.
        Dialogs::setLanguage(c.language);
        MessageRequest request;
        request.text = QStringLiteral("要结束本次抽奖活动吗?");
        request.buttons = c.buttons;
        const std::unique_ptr<MessageBox> box = Dialogs::createMessageBox(&console, request);
        QStringList shown;
        for (QPushButton *button : box->findChildren<QPushButton *>())
            shown << button->text();
        // findChildren follows the order of the child objects, which need not be the order on
        // screen. Both lists are sorted, so the test checks which captions appear and not where.
        shown.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(shown, expected) << c.language;
    }
    Dialogs::setLanguage(1);
}

// Qt's own texts in the file dialogs follow the console's language: Chinese at the start, English after the
// switch, Chinese again after switching back.
TEST_F(DialogLook, FileDialogsSpeakTheLanguageOfTheConsole)
{
    // The switch goes through AppState alone; Dialogs::setLanguage is not called here, so the test
    // also covers the way from the shared state to the dialogs. A new state starts in language 1.
    AppState state(dir.path(), QSize(1024, 768));
    // Builds a fresh dialog at each call and returns its three captions in the order of the names
    // below, which the English list has to match. The dialog need not be shown for its texts to be
    // read.
    auto captions = [&] {
        FileRequest request;
        request.kind = FileRequest::Kind::OpenFile;
        request.title = QStringLiteral("添加图片");
        request.directory = dir.path();
        const std::unique_ptr<QFileDialog> dialog = Dialogs::createFileDialog(&console, request);
        QStringList texts;
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            texts << dialog->findChild<QLabel *>(QString::fromLatin1(name))->text();
        return texts;
    };
    // The ampersand marks the shortcut letter; QLabel::text() gives it back as it was set, so it
    // belongs in the expected text.
    const QStringList english{QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                              QStringLiteral("Files of type:")};
    const QStringList chinese = captions();
    for (int i = 0; i < english.size(); ++i) {
        EXPECT_NE(chinese[i], english[i]);
        // Being different from the English is not enough, since an empty caption would pass that
        // too. At least one character must lie at or above U+4E00, where the common Chinese
        // characters begin; a colon or a shortcut letter beside it does no harm.
        EXPECT_TRUE(std::any_of(chinese[i].cbegin(), chinese[i].cend(), [](QChar c) { return c.unicode() >= 0x4e00; }))
            << chinese[i].toStdString();
    }
    state.setUiLanguage(2);
    EXPECT_EQ(captions(), english);
    state.setUiLanguage(1);
    EXPECT_EQ(captions(), chinese);
}

// Qt's file list says what a file is and when it changed in the console's language too: "文件夹" and "2027/1/3 09:05"
// in Chinese, Qt's own "Folder" in English.
TEST_F(DialogLook, FileListKindsAndDatesFollowTheLanguage)
{
    AppState state(dir.path(), QSize(1024, 768));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("活动")));
    // Month, day, hour and minute all have one digit, so the expected "2027/1/3 09:05" shows that
    // the date is not padded and the time is.
    const QDateTime when(QDate(2027, 1, 3), QTime(9, 5));
    {
        QFile file(path(QStringLiteral("名单.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\r\n");
        // Writes the buffered bytes out before the time is set; left to the closing of the file,
        // that write would replace the modification time with the present.
        file.flush();
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Reads the dialog's list into a map from the name in column 0 to all the cells of that row,
    // so the checks do not depend on the sorting. Column 2 holds the kind and column 3 the date.
    const auto rows = [&] {
        FileRequest request;
        request.kind = FileRequest::Kind::OpenFile;
        request.title = QStringLiteral("添加图片");
        request.directory = dir.path();
        const std::unique_ptr<QFileDialog> dialog = Dialogs::createFileDialog(&console, request);
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QMap<QString, QStringList> out;
        // An empty map makes the caller's check for the folder fail, where a null view would
        // crash.
        if (!view)
            return out;
        QAbstractItemModel *model = view->model();
        const QModelIndex root = view->rootIndex();
        // Qt's file model reads a folder in the background, so the rows come in after the dialog
        // is made. The folder and the file put there above make two.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 5000));
        for (int r = 0; r < model->rowCount(root); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(root); ++c)
                cells << model->index(r, c, root).data().toString();
            out.insert(cells.value(0), cells);
        }
        return out;
    };
    QMap<QString, QStringList> chinese = rows();
    ASSERT_TRUE(chinese.contains(QStringLiteral("活动"))) << chinese.keys().join(' ').toStdString();
    // value() gives an empty string for a missing name or column, so such a case shows up as a
    // failed comparison and not as a crash.
    EXPECT_EQ(chinese.value(QStringLiteral("活动")).value(2), QStringLiteral("文件夹"));
    EXPECT_EQ(chinese.value(QStringLiteral("名单.txt")).value(2), QStringLiteral("txt 文件"));
    EXPECT_EQ(chinese.value(QStringLiteral("名单.txt")).value(3), QStringLiteral("2027/1/3 09:05"));
    state.setUiLanguage(2);
    EXPECT_EQ(rows().value(QStringLiteral("活动")).value(2), QStringLiteral("Folder"));
    state.setUiLanguage(1);
}

// At the smallest display the console runs on, the file dialog fits, and its columns show whole names and dates
// without running off the view, in both languages.
TEST_F(DialogLook, FileDialogFitsA1024By768DisplayWithWholeColumns)
{
    // Opening for writing is enough to create each file; the temporary QFile closes it at once.
    // Days 10 to 30 give the longest names, one digit more than the first nine.
    for (int day = 1; day <= 30; ++day)
        QFile(path(QStringLiteral("2026年12月%1日转盘1开奖记录.ini").arg(day))).open(QIODevice::WriteOnly);
    for (int language : {1, 2}) {
        Dialogs::setLanguage(language);
        FileRequest request;
        request.kind = FileRequest::Kind::OpenFile;
        request.directory = dir.path();
        const std::unique_ptr<QFileDialog> dialog = Dialogs::createFileDialog(&console, request);
        // Leaves 40 pixels of the width and 60 of the height free, so the dialog may take 984 by
        // 708 at most. This is its size before it is shown.
        EXPECT_LE(dialog->width(), 1024 - 40);
        EXPECT_LE(dialog->height(), 768 - 60);
        dialog->show();
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        // All thirty rows must be in before anything is measured, or the widest name might still
        // be missing. The events run afterwards let the header take its final widths.
        QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 30);
        QApplication::processEvents();
        const QHeaderView *header = details->header();
        const QAbstractItemModel *model = details->model();
        for (int column = 0; column < header->count(); ++column) {
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            // The size hint is the room that the header needs for the whole caption, so a narrower
            // section would cut it off.
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << language << " " << caption.toStdString();
            // The widest text of the column, with the icon beside a name.
            int widest = 0;
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
                const QString text = model->index(row, column, details->rootIndex()).data().toString();
                widest = std::max(widest, details->fontMetrics().horizontalAdvance(text));
            }
            // The bare text width is not enough: with an icon 16 pixels wide, a name 200 wide
            // needs a column of 224, while a text of that width in another column needs 204.
            const int extra = column == 0 ? details->iconSize().width() + 8 : 4;
            EXPECT_GE(header->sectionSize(column), widest + extra) << language << " " << caption.toStdString();
        }
        // The viewport leaves out the space of a vertical scroll bar, so the columns have to fit
        // beside one when it is there.
        EXPECT_LE(header->length(), details->viewport()->width()) << "no column runs off the view";
        dialog->hide();
    }
    Dialogs::setLanguage(1);
}
