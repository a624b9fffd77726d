/*
 * Lets the operator pick the network and port of the phone sign-in page and writes each choice to
 * the settings file. The file, not the widget, remembers the network: refreshInterfaces() refills
 * the list from the address source and looks the saved interface up again. The rows and
 * m_addresses keep the same order, which setLanguage() relies on to rename rows in place. A port
 * from the environment locks the port field.
 */
#include "draws/photo/PhoneSignInBox.h"

#include "draws/photo/PhoneSignInSettings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

PhoneSignInBox::PhoneSignInBox(const QString &settingsFile, QWidget *parent)
    : QGroupBox(parent), m_settingsFile(settingsFile), m_source(&NetworkAddresses::list)
{
    setObjectName(QStringLiteral("手机签到设置框"));
    resize(226, 58);
    m_interfaces = new QComboBox(this);
    m_interfaces->setObjectName(QStringLiteral("手机签到网卡组合框"));
    m_interfaces->setGeometry(6, 24, 166, 26);
    // Each network by its name, kind and address; the open list is wide enough for a long one.
    m_interfaces->view()->setMinimumWidth(260);
    // A little smaller than the console's letters, so that "wlp2s0 无线 192.168.1.20" shows whole.
    m_interfaces->setStyleSheet(QStringLiteral("QComboBox { font-size: 11px; padding: 0 2px; }"));
    // activated comes only from the user's own choice, not from clear() or setCurrentIndex(), so a
    // refresh that falls back to another network leaves the saved one alone, and a later refresh
    // picks it again once it is back.
    connect(m_interfaces, &QComboBox::activated, this, [this](int index) {
        PhoneSignInSettings::saveInterface(m_settingsFile, m_interfaces->itemData(index).toString());
        m_interfaces->setToolTip(m_interfaces->itemText(index));
    });
    m_portCaption = new QLabel(this);
    m_portCaption->setObjectName(QStringLiteral("手机签到端口标签"));
    m_portCaption->setGeometry(173, 24, 6, 26);
    m_portCaption->setText(QStringLiteral(":"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("手机签到端口编辑框"));
    m_port->setGeometry(179, 24, 42, 26);
    m_port->setRange(PhoneSignInSettings::kLowestPort, 65535);
    m_port->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_port->setValue(PhoneSignInSettings::port(m_settingsFile));
    const bool fromEnvironment = PhoneSignInSettings::environmentPort() != 0;
    m_port->setReadOnly(fromEnvironment);
    // Connected after setValue() above, so showing the stored port does not save it again.
    // valueChanged also follows changes made in code, which read-only does not stop, hence the
    // test.
    connect(m_port, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_port->isReadOnly())
            PhoneSignInSettings::savePort(m_settingsFile, quint16(value));
    });
    // Needs the widgets made above. The list is still empty here, so only the fixed texts are set;
    // refreshInterfaces() then labels the rows in m_language.
    setLanguage(1);
    refreshInterfaces();
}

void PhoneSignInBox::setAddressSource(std::function<QList<NetworkAddress>()> source)
{
    m_source = std::move(source);
    refreshInterfaces();
}

void PhoneSignInBox::refreshInterfaces()
{
    const QString saved = PhoneSignInSettings::interfaceName(m_settingsFile);
    const QList<NetworkAddress> addresses = m_source ? m_source() : QList<NetworkAddress>();
    m_interfaces->clear();
    for (const NetworkAddress &a : addresses) {
        m_interfaces->addItem(a.describe(m_language), a.interfaceName);
        m_interfaces->setItemData(m_interfaces->count() - 1, a.describe(m_language), Qt::ToolTipRole);
    }
    m_addresses = addresses;
    // The saved choice when it is still there, else the active network (first in the list).
    const int chosen = m_interfaces->findData(saved);
    // findData() gives -1 for a name that is not listed. With no addresses at all, index 0 selects
    // nothing and interfaceName() returns an empty string.
    m_interfaces->setCurrentIndex(chosen >= 0 ? chosen : 0);
    m_interfaces->setToolTip(m_interfaces->currentData(Qt::ToolTipRole).toString());
}

QString PhoneSignInBox::interfaceName() const
{
    return m_interfaces->currentData().toString();
}

quint16 PhoneSignInBox::port() const
{
    // The environment's port wins over a saved one, even one typed since.
    if (const quint16 fromEnvironment = PhoneSignInSettings::environmentPort())
        return fromEnvironment;
    return quint16(m_port->value());
}

void PhoneSignInBox::setLanguage(int language)
{
    m_language = language;
    const bool english = language == 2;
    setTitle(english ? QStringLiteral("Phone sign-in") : QStringLiteral("手机签到"));
    const QString portTip =
        PhoneSignInSettings::environmentPort() != 0
            ? (english ? QStringLiteral("Port set by PRIZEDRAW_SIGNIN_PORT")
                       : QStringLiteral("端口由环境变量 PRIZEDRAW_SIGNIN_PORT 设定"))
            : (english ? QStringLiteral("Port of the sign-in page") : QStringLiteral("手机签到网页的端口"));
    m_port->setToolTip(portTip);
    m_interfaces->setStatusTip(english ? QStringLiteral("The network the guests' phones are on")
                                       : QStringLiteral("来宾手机所连接的网络"));
    // The kinds in the list follow the language; the choice stays.
    for (int i = 0; i < m_interfaces->count() && i < m_addresses.size(); ++i) {
        // Only the label and the tip change; the interface name in the item's user data stays, so
        // interfaceName() answers as before.
        m_interfaces->setItemText(i, m_addresses.at(i).describe(language));
        m_interfaces->setItemData(i, m_addresses.at(i).describe(language), Qt::ToolTipRole);
    }
    m_interfaces->setToolTip(m_interfaces->currentData(Qt::ToolTipRole).toString());
}

void PhoneSignInBox::showEvent(QShowEvent *event)
{
    // Networks that came or went while the box was hidden are picked up here.
    refreshInterfaces();
    QGroupBox::showEvent(event);
}
