#pragma once
#include "platform/NetworkAddresses.h"

#include <QGroupBox>
#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;

// The photo panel's corner for the phone sign-in (`手机签到设置框`): the network the page is served on
// (`手机签到网卡组合框`, the active one first) and its port (`手机签到端口编辑框`). Each change is saved at
// once. A port given by PRIZEDRAW_SIGNIN_PORT is shown and cannot be changed here.
class PhoneSignInBox : public QGroupBox
{
    Q_OBJECT
public:
    PhoneSignInBox(const QString &settingsFile, QWidget *parent = nullptr);

    // The interface chosen (empty: the active one), and the port.
    QString interfaceName() const;
    quint16 port() const;

    // Reads the machine's addresses again (each time the box is shown); the choice stays while it exists.
    void refreshInterfaces();
    // Tests hand in addresses of their own; the program reads the machine's.
    void setAddressSource(std::function<QList<NetworkAddress>()> source);
    void setLanguage(int language);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_settingsFile;
    std::function<QList<NetworkAddress>()> m_source;
    QComboBox *m_interfaces;
    QList<NetworkAddress> m_addresses; // as listed
    QLabel *m_portCaption;
    QSpinBox *m_port;
    int m_language = 1;
};
