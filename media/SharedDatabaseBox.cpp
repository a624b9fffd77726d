#include "media/SharedDatabaseBox.h"

#include "platform/Dialogs.h"
#include "records/SharedDatabaseUri.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SharedDatabaseBox::SharedDatabaseBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("共享数据库设置框"));
    resize(370, 72);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("共享数据库标签"));
    m_caption->setGeometry(0, 0, 370, 22);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("共享数据库编辑框"));
    m_edit->setGeometry(0, 24, 290, 26);
    m_edit->setClearButtonEnabled(true);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("共享数据库保存按钮"));
    m_save->setGeometry(296, 24, 74, 26);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("共享数据库状态标签"));
    m_state->setGeometry(0, 52, 370, 20);
    connect(m_save, &QPushButton::clicked, this, &SharedDatabaseBox::save);
    connect(m_edit, &QLineEdit::returnPressed, this, &SharedDatabaseBox::save);
    setLanguage(1);
}

void SharedDatabaseBox::setUri(const QString &uri, bool fromEnvironment)
{
    m_fromEnvironment = fromEnvironment;
    m_edit->setText(SharedDatabaseUri::withoutPassword(uri));
    m_edit->setCursorPosition(0);
    m_edit->setReadOnly(fromEnvironment);
    m_save->setEnabled(!fromEnvironment);
    setLanguage(m_language);
}

QString SharedDatabaseBox::uri() const
{
    return m_edit->text().trimmed();
}

void SharedDatabaseBox::setState(const QString &text, bool good, const QString &details)
{
    // One line; the whole text and the server's own words in the tooltip.
    m_state->setText(m_state->fontMetrics().elidedText(text.simplified(), Qt::ElideRight, m_state->width()));
    m_state->setToolTip(details.isEmpty() ? text : text + QLatin1Char('\n') + details);
    m_state->setStyleSheet(good ? QStringLiteral("QLabel { color: #c8f0b8; font-size: 12px; }")
                                : QStringLiteral("QLabel { color: #ffb4a8; font-size: 12px; font-weight: bold; }"));
}

void SharedDatabaseBox::save()
{
    if (m_fromEnvironment)
        return;
    const bool english = m_language == 2;
    const QString typed = uri();
    if (!typed.isEmpty() && !SharedDatabaseUri::isPostgres(typed)) {
        Dialogs::message(this,
                         english
                             ? QStringLiteral("Enter a PostgreSQL connection URI, such as "
                                              "postgresql://user@server:5432/prizes, or leave the box empty to "
                                              "keep the winners in Winrecord.edb on this computer.")
                             : QStringLiteral("请输入 PostgreSQL 连接地址，例如 postgresql://用户@服务器:5432/数据库；"
                                              "留空则中奖记录保存在本机的 Winrecord.edb。"),
                         english ? QStringLiteral("Settings error") : QStringLiteral("设置错误"), MessageIcon::Warning);
        return;
    }
    const QString kept = SharedDatabaseUri::withoutPassword(typed);
    if (kept != typed) {
        m_edit->setText(kept);
        m_edit->setCursorPosition(0);
        Dialogs::message(this,
                         english ? QStringLiteral("The password is not kept. Put it in ~/.pgpass (or the PGPASSWORD "
                                                  "environment variable) of the user who runs the program.")
                                 : QStringLiteral("密码不会保存。请把密码写入运行本程序的用户的 ~/.pgpass 文件"
                                                  "（或环境变量 PGPASSWORD）。"),
                         english ? QStringLiteral("Shared winners database") : QStringLiteral("共享中奖数据库"),
                         MessageIcon::Information);
    }
    emit uriChosen(kept);
}

void SharedDatabaseBox::setLanguage(int language)
{
    m_language = language;
    const bool english = language == 2;
    m_caption->setText(english ? QStringLiteral("Shared winners DB:") : QStringLiteral("共享中奖数据库："));
    m_save->setText(english ? QStringLiteral("Save") : QStringLiteral("保存"));
    m_edit->setPlaceholderText(
        english ? QStringLiteral("postgresql://user@server:5432/prizes (empty: Winrecord.edb "
                                 "on this computer)")
                : QStringLiteral("postgresql://用户@服务器:5432/数据库（留空：本机 Winrecord.edb）"));
    m_edit->setToolTip(m_fromEnvironment
                           ? (english ? QStringLiteral("Set by the PRIZEDRAW_WINNERS_DB environment variable")
                                      : QStringLiteral("由环境变量 PRIZEDRAW_WINNERS_DB 设定"))
                           : (english ? QStringLiteral("Several stations can share one winners database on a "
                                                       "PostgreSQL server. The password is never stored here.")
                                      : QStringLiteral("多台电脑可共用 PostgreSQL 服务器上的同一个中奖数据库。"
                                                       "密码不会保存在这里。")));
}
