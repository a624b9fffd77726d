#include "records/RedemptionPage.h"

#include "components/PictureButton.h"
#include "records/WinnersList.h"
#include "records/WinnersView.h"

#include <QLabel>
#include <QLineEdit>

RedemptionPage::RedemptionPage(WinnersList *list, QWidget *parent) : QFrame(parent), m_list(list)
{
    setObjectName(QStringLiteral("兑奖外形框"));
    resize(800, 363);

    m_view = new WinnersView(list, this);
    m_view->setObjectName(QStringLiteral("号码中奖记录"));
    m_view->setGeometry(6, 2, 788, 300);

    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("外形框1"));
    m_strip->setGeometry(6, 306, 788, 50);

    m_lookupLabel = new QLabel(QStringLiteral("请输入号码"), m_strip);
    m_lookupLabel->setObjectName(QStringLiteral("透明标签4"));
    m_lookupLabel->setGeometry(14, 12, 90, 26);

    m_lookup = new QLineEdit(m_strip);
    m_lookup->setObjectName(QStringLiteral("兑奖查询编辑框"));
    m_lookup->setGeometry(108, 11, 220, 28);

    m_pastWinners = new PictureButton(m_strip);
    m_pastWinners->setObjectName(QStringLiteral("图形按钮8"));
    m_pastWinners->setGeometry(640, 8, 140, 34);
}
