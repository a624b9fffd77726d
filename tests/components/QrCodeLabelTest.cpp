#include "TestEnv.h"

#include "components/QrCodeLabel.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using QrCodeLabelTest = TestEnv;

// What a phone's camera reads from the label, through zbar's decoder.
QString scanned(const QImage &shot, const QString &file)
{
    if (!shot.save(file, "PNG"))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(20000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST_F(QrCodeLabelTest, TheCodeReadsBackAsTheAddressInWholePixelsPerModule)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        << "zbar-tools is installed by scripts/install-deps.sh";
    const QString url = QStringLiteral("http://192.168.100.200:8765/s/Zq3_x-9LkPfW2mT7uYc0aB");
    QrCodeLabel label;
    label.setText(url);
    for (const QSize size : {QSize(240, 240), QSize(120, 160)}) {
        label.resize(size);
        EXPECT_GE(label.moduleSize(), 2) << size.width();
        EXPECT_EQ(scanned(label.grab().toImage(), path(QStringLiteral("qr.png"))), url) << size.width();
    }
    // Far too much text for any code: nothing is drawn rather than a wrong code.
    label.setText(QString(5000, QLatin1Char('x')));
    EXPECT_FALSE(label.hasCode());
    EXPECT_EQ(label.moduleSize(), 0);
}

} // namespace
