#include "TestEnv.h"

#include "app/ConsoleStyle.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

namespace {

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
    QHash<QRgb, int> counts;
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
        console.setStyleSheet(ConsoleStyle::styleSheet());
        console.resize(800, 400);
        console.show();
    }

    QImage render(QWidget &dialog)
    {
        dialog.show();
        QApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        dialog.hide();
        return image;
    }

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
        const std::unique_ptr<QMessageBox> box = Dialogs::createMessageBox(&console, request);
        const QImage image = render(*box);

        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), request.text);
        const QRect textArea(label->mapTo(box.get(), QPoint(0, 0)), label->size());
        EXPECT_GE(letteringContrast(image, textArea), 4.5) << c.text;

        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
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
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        const QImage image = render(*dialog);
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel"));
        ASSERT_NE(label, nullptr);
        const QRect area(label->mapTo(dialog.get(), QPoint(0, 0)), label->size());
        EXPECT_GE(letteringContrast(image, area), 4.5);
    }
}

} // namespace

TEST_F(DialogLook, ButtonsSpeakTheLanguageOfTheConsole)
{
    struct Case {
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
        Dialogs::setButtonLanguage(c.language);
        MessageRequest request;
        request.text = QStringLiteral("要结束本次抽奖活动吗?");
        request.buttons = c.buttons;
        const std::unique_ptr<QMessageBox> box = Dialogs::createMessageBox(&console, request);
        QStringList shown;
        for (QAbstractButton *button : box->buttons())
            shown << button->text();
        shown.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(shown, expected) << c.language;
    }
    Dialogs::setButtonLanguage(1);
}
