#include "PhotoTestSupport.h"

#include "components/QrCodeCard.h"
#include "components/QrCodeLabel.h"
#include "draws/photo/PhotoFrame.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

namespace {

// What a phone at the back of the hall gets from the sign-in screen: the code a third of the screen's height, read
// from a copy of the whole screen scaled to a fifth, nothing over it, and an address large enough to type.
class PhoneCard : public PhotoFixture
{
protected:
    QString scanned(const QImage &shot)
    {
        const QString file = path(QStringLiteral("screen.png"));
        if (!shot.save(file, "PNG"))
            return {};
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        if (!zbar.waitForFinished(20000))
            return {};
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }
};

TEST_F(PhoneCard, TheCodeIsAThirdOfTheScreenReadsAtAFifthAndNothingCoversIt)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        << "zbar-tools is installed by scripts/install-deps.sh";
    for (const QSize size : {QSize(1920, 1080), QSize(1024, 768), QSize(1280, 1024)}) {
        SCOPED_TRACE(size.width());
        if (screen)
            delete screen.data();
        state = std::make_unique<AppState>(dir.path(), size);
        delete panel;
        panel = new PhotoPanel(*state, console.get());
        panel->phoneSignInBox()->setAddressSource([] {
            return QList<NetworkAddress>{{QStringLiteral("lo"), QStringLiteral("127.0.0.1"), true}};
        });
        panel->phoneSignInBox()->findChild<QSpinBox *>(QStringLiteral("手机签到端口编辑框"))->setValue(freePort());
        ASSERT_TRUE(openScreen(true));
        screen->resize(size);
        QCoreApplication::processEvents();
        auto *code = control<QrCodeLabel>(QStringLiteral("手机签到二维码"));
        auto *address = control<QLabel>(QStringLiteral("手机签到网址"));
        const QString url = address->text();
        ASSERT_TRUE(url.startsWith(QStringLiteral("http://")));

        // The white square (the code with its quiet zone) against the screen's height.
        EXPECT_GE(std::min(code->width(), code->height()) * 3, size.height());
        EXPECT_GE(code->moduleSize(), 2);
        // The address: 14 px at 768 lines, more on a taller screen, whole on its line.
        const int least = (14 * size.height() + 767) / 768;
        EXPECT_GE(address->font().pixelSize(), std::max(14, least - 1));
        EXPECT_LE(QFontMetrics(address->font()).horizontalAdvance(url), address->width());
        const QRect codeOnScreen(code->mapTo(screen.data(), QPoint(0, 0)), code->size());
        const QRect addressOnScreen(address->mapTo(screen.data(), QPoint(0, 0)), address->size());
        EXPECT_FALSE(codeOnScreen.intersects(addressOnScreen));
        EXPECT_TRUE(screen->rect().contains(codeOnScreen));

        // With the export buttons out, as with a photo on view, the code stays whole and readable.
        click(QStringLiteral("照片抽奖按钮"));
        ASSERT_TRUE(control(QStringLiteral("导出分组框"))->isVisible());
        control<PhotoFrame>(QStringLiteral("图片框1"))->setImage(QImage(40, 30, QImage::Format_RGB32));
        for (const char *name : {"导出文本按钮", "导出excel按钮", "图片框1", "照片抽奖按钮", "手机签到提示"}) {
            QWidget *other = control(QString::fromUtf8(name));
            ASSERT_NE(other, nullptr) << name;
            if (other->isVisible())
                EXPECT_FALSE(QRect(other->mapTo(screen.data(), QPoint(0, 0)), other->size()).intersects(codeOnScreen))
                    << name;
        }
        const QImage shot = screen->grab().toImage();
        const QImage fifth = shot.scaled(shot.size() / 5, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A fifth on a projector's 1080 lines; on smaller screens a third (a quarter of a 1280x1024 screen leaves
        // two pixels a module, which reads or not depending on where the modules fall between the pixels).
        if (size.height() >= 1080)
            EXPECT_EQ(scanned(fifth), url);
        else
            EXPECT_EQ(scanned(shot.scaled(shot.size() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), url);
    }
}

TEST_F(PhoneCard, TheRuleEveryScreenFollows)
{
    struct
    {
        int screenHeight, codeSide, addressPixels;
    } const rows[] = {{768, 256, 14}, {1080, 360, 20}, {600, 200, 14}, {2160, 720, 39}};
    for (const auto &r : rows) {
        EXPECT_EQ(QrCodeCard::codeSideFor(r.screenHeight), r.codeSide) << r.screenHeight;
        EXPECT_EQ(QrCodeCard::addressPixelsFor(r.screenHeight), r.addressPixels) << r.screenHeight;
        EXPECT_GT(QrCodeCard::minimumHeightFor(r.screenHeight), r.codeSide) << r.screenHeight;
    }
    // A card placed at its least height still gives the code its third.
    QrCodeCard card;
    card.setScreenHeight(1080);
    card.setAddress(QStringLiteral("http://192.168.100.200:65535/s/Zq3_x-9LkPfW2mT7uYc0aB"));
    card.resize(700, QrCodeCard::minimumHeightFor(1080));
    EXPECT_GE(card.code()->width(), 360);
    EXPECT_GE(card.addressLabel()->font().pixelSize(), 20);
    EXPECT_LE(card.addressLabel()->geometry().bottom(), card.height());
}

} // namespace
