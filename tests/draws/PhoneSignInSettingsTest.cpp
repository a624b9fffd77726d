/*
 * Checks the panel box where the operator chooses the network and port for phone sign-in, and the
 * rules behind it: how a choice is stored and found again, how a network is named, and when the
 * environment overrides the port. The tests that look at networks hand the box a made-up list, so
 * the machine's own adapters play no part in them. A second panel built on the same state acts as
 * the next run, since both use one settings file.
 */
#include "TestEnv.h"

#include "draws/photo/PhoneSignInBox.h"
#include "draws/photo/PhoneSignInSettings.h"
#include "draws/photo/PhotoPanel.h"
#include "state/AppState.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSpinBox>
#include <memory>

namespace {

class PhoneSignInSettingsTest : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<PhotoPanel>(*state);
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is removed here even after a failed
        // assertion; left set, it would decide the port in later tests.
        qunsetenv("PRIZEDRAW_SIGNIN_PORT");
        TestEnv::TearDown();
    }

    static QList<NetworkAddress> twoNetworks()
    {
        return {{QStringLiteral("wlan0"), QStringLiteral("192.168.1.20"), false},
                {QStringLiteral("eth0"), QStringLiteral("10.0.0.5"), false},
                {QStringLiteral("lo"), QStringLiteral("127.0.0.1"), true}};
    }

    PhoneSignInBox *box() const { return panel->phoneSignInBox(); }
    QComboBox *interfaces() const { return box()->findChild<QComboBox *>(QStringLiteral("手机签到网卡组合框")); }
    QSpinBox *portBox() const { return box()->findChild<QSpinBox *>(QStringLiteral("手机签到端口编辑框")); }

    // Declared before the panel, which is built on it, so that the panel is destroyed first.
    std::unique_ptr<AppState> state;
    std::unique_ptr<PhotoPanel> panel;
};

TEST_F(PhoneSignInSettingsTest, TheBoxShowsWithTheSignInSystemAndKeepsTheOperatorsChoiceAcrossRuns)
{
    // The panel is not shown in this test, so isVisible() would be false throughout; isVisibleTo()
    // tells whether the box would appear with the panel.
    EXPECT_FALSE(box()->isVisibleTo(panel.get()));
    panel->findChild<QAbstractButton *>(QStringLiteral("签到系统单选框"))->click();
    EXPECT_TRUE(box()->isVisibleTo(panel.get()));
    panel->findChild<QAbstractButton *>(QStringLiteral("抽奖系统单选框"))->click();
    EXPECT_FALSE(box()->isVisibleTo(panel.get()));

    box()->setAddressSource(&twoNetworks);
    // At first: the active network and the usual port.
    EXPECT_EQ(box()->interfaceName(), QStringLiteral("wlan0"));
    EXPECT_EQ(box()->port(), 8765);
    interfaces()->setCurrentIndex(1);
    // setCurrentIndex() from code does not send activated(), the signal for a choice by the user,
    // so it is sent by hand.
    emit interfaces()->activated(1);
    portBox()->setValue(9000);

    // The next run of the program finds them in the settings file.
    PhotoPanel again(*state);
    again.phoneSignInBox()->setAddressSource(&twoNetworks);
    EXPECT_EQ(again.phoneSignInBox()->interfaceName(), QStringLiteral("eth0"));
    EXPECT_EQ(again.phoneSignInBox()->port(), 9000);
    // The chosen network unplugged: the active one stands in, and the choice comes back with the adapter.
    again.phoneSignInBox()->setAddressSource([] { return QList<NetworkAddress>{twoNetworks().first()}; });
    EXPECT_EQ(again.phoneSignInBox()->interfaceName(), QStringLiteral("wlan0"));
    again.phoneSignInBox()->setAddressSource(&twoNetworks);
    EXPECT_EQ(again.phoneSignInBox()->interfaceName(), QStringLiteral("eth0"));
}

// The operator tells the networks apart by name and kind, in the console's language, and the longest address
// shows whole in the box.
TEST_F(PhoneSignInSettingsTest, EachNetworkShowsItsNameKindAndAddress)
{
    using Kind = NetworkAddress::Kind;
    // The flags overlap, so their precedence matters: the second row has wireless, ethernet and
    // device set and is still Wireless. Ethernet counts as Wired with a device behind it and as
    // Virtual without one.
    const struct
    {
        bool loopback, wireless, ethernet, device;
        Kind kind;
    } kinds[] = {{true, false, false, false, Kind::Loopback},
                 {false, true, true, true, Kind::Wireless},
                 {false, false, true, true, Kind::Wired},
                 {false, false, true, false, Kind::Virtual},
                 {false, false, false, false, Kind::Other}};
    for (const auto &k : kinds)
        EXPECT_EQ(NetworkAddresses::kindOf(k.loopback, k.wireless, k.ethernet, k.device), k.kind) << int(k.kind);

    box()->setAddressSource([] {
        return QList<NetworkAddress>{
            {QStringLiteral("eth0"), QStringLiteral("192.168.1.20"), false, Kind::Wired},
            {QStringLiteral("wlp2s0"), QStringLiteral("192.168.100.200"), false, Kind::Wireless},
            {QStringLiteral("docker0"), QStringLiteral("172.17.0.1"), false, Kind::Virtual},
            {QStringLiteral("lo"), QStringLiteral("127.0.0.1"), true, Kind::Loopback}};
    });
    const auto items = [this] {
        QStringList out;
        for (int i = 0; i < interfaces()->count(); ++i)
            out << interfaces()->itemText(i);
        return out;
    };
    EXPECT_EQ(items(), (QStringList{"eth0 有线 192.168.1.20", "wlp2s0 无线 192.168.100.200", "docker0 虚拟 172.17.0.1",
                                    "lo 仅本机 127.0.0.1"}));
    interfaces()->setCurrentIndex(1);
    box()->setLanguage(2);
    EXPECT_EQ(items(), (QStringList{"eth0 wired 192.168.1.20", "wlp2s0 wireless 192.168.100.200",
                                    "docker0 virtual 172.17.0.1", "lo this machine only 127.0.0.1"}));
    // Relabelling the entries must not lose the selection made before the language changed.
    EXPECT_EQ(box()->interfaceName(), QStringLiteral("wlp2s0"));
    box()->setLanguage(1);
    // The closed box has room for the widest of them, in the console's own style.
    panel->setStyleSheet(QStringLiteral("QWidget { font-family: \"WenQuanYi Micro Hei\"; font-size: 12px; }"));
    // Style sheets take effect when a widget is polished, normally on showing it; it is forced
    // here, or the measuring below could use the wrong font.
    panel->ensurePolished();
    interfaces()->ensurePolished();
    const int textWidth = QFontMetrics(interfaces()->font()).horizontalAdvance(items().at(1));
    QStyleOptionComboBox option;
    option.initFrom(interfaces());
    // The edit field is the box without its arrow and frame, the room the text really has.
    const QRect field =
        interfaces()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, interfaces());
    EXPECT_LE(textWidth, field.width()) << textWidth;
    EXPECT_LE(box()->geometry().right(), panel->width());
}

TEST_F(PhoneSignInSettingsTest, APortFromTheEnvironmentWinsAndCannotBeChangedHere)
{
    const struct
    {
        const char *environment;
        quint16 port;
    } cases[] = {{"8800", 8800}, {"  9100 ", 9100}, {"80", 8765}, {"70000", 8765}, {"abc", 8765}, {"", 8765}};
    for (const auto &c : cases) {
        // This test saves no port, so a refused value gives the usual 8765. Blanks around a number
        // are ignored; 80 and 70000 are numbers but are not accepted, and 70000 would not fit a
        // quint16 either.
        qputenv("PRIZEDRAW_SIGNIN_PORT", c.environment);
        EXPECT_EQ(PhoneSignInSettings::port(state->settingsFile()), c.port) << c.environment;
    }
    // The loop ends with an empty variable, so it is set again, and before the new panel is built:
    // the fixture's own panel was built without it.
    qputenv("PRIZEDRAW_SIGNIN_PORT", "8800");
    PhotoPanel withEnvironment(*state);
    QSpinBox *port = withEnvironment.phoneSignInBox()->findChild<QSpinBox *>(QStringLiteral("手机签到端口编辑框"));
    EXPECT_EQ(port->value(), 8800);
    EXPECT_TRUE(port->isReadOnly());
    EXPECT_EQ(withEnvironment.phoneSignInBox()->port(), 8800);
}

} // namespace
