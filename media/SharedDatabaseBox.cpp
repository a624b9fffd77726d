/*
 * Lets the user enter the PostgreSQL URI of a shared winners database, and shows the state of that
 * database under it. The owner fills the box with setUri, reports results through setState and
 * hears of an accepted entry through uriChosen. Between typing and that signal stands save, which
 * checks the text, takes a password out of it and refuses what cannot be used. The edit itself
 * holds the current URI: uri(), save and showWarning all read it from there. A URI that came from
 * the environment is shown but cannot be changed.
 */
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
    m_caption->setGeometry(0, 0, 112, 22);
    // Shown when the URI would send a password to a server that libpq does not authenticate.
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("共享数据库警告标签"));
    m_warning->setGeometry(112, 0, 178, 22);
    m_warning->setStyleSheet(QStringLiteral("QLabel { color: #ffc857; font-size: 12px; font-weight: bold; }"));
    m_warning->hide();
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("共享数据库保存按钮"));
    m_save->setGeometry(296, 0, 74, 22);
    // The whole width for the URI, so the example in the empty box shows whole.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("共享数据库编辑框"));
    m_edit->setGeometry(0, 25, 370, 25);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { font-size: 11px; }"));
    m_edit->setClearButtonEnabled(true);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("共享数据库状态标签"));
    m_state->setGeometry(0, 52, 370, 20);
    connect(m_save, &QPushButton::clicked, this, &SharedDatabaseBox::save);
    connect(m_edit, &QLineEdit::returnPressed, this, &SharedDatabaseBox::save);
    // Must come last: it sets texts on the caption, the button, the edit and, through showWarning,
    // the warning label, so all of them have to exist by now.
    setLanguage(1);
}

// Shows the URI in use without emitting uriChosen. The password is taken out before the text
// reaches the edit, so uri() afterwards may differ from what was passed in.
void SharedDatabaseBox::setUri(const QString &uri, bool fromEnvironment)
{
    m_fromEnvironment = fromEnvironment;
    m_edit->setText(SharedDatabaseUri::withoutPassword(uri));
    // A URI longer than the box would otherwise show its end; this brings the scheme and the user
    // into view.
    m_edit->setCursorPosition(0);
    m_edit->setReadOnly(fromEnvironment);
    m_save->setEnabled(!fromEnvironment);
    // The edit's tooltip depends on m_fromEnvironment, so the texts are set again now that the
    // flag may have changed.
    setLanguage(m_language);
    showWarning();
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

// Runs for the button and for Return in the edit. Each refusal shows a message and returns before
// the signal, so listeners hear only of a text that passed all the checks, or of an empty one that
// did.
void SharedDatabaseBox::save()
{
    // The disabled button does not cover Return in the edit, so the environment's URI is guarded
    // here as well.
    if (m_fromEnvironment)
        return;
    const bool english = m_language == 2;
    const QString typed = uri();
    // An empty box is let through this check, since it stands for keeping the winners on this
    // computer.
    if (!typed.isEmpty() && !SharedDatabaseUri::isPostgres(typed)) {
        Dialogs::show(this,
                      english ? QStringLiteral("Enter a PostgreSQL connection URI, such as "
                                               "postgresql://user@server:5432/prizes, or leave the box empty to "
                                               "keep the winners in Winrecord.edb on this computer.")
                              : QStringLiteral("请输入 PostgreSQL 连接地址，例如 postgresql://用户@服务器:5432/数据库；"
                                               "留空则中奖记录保存在本机的 Winrecord.edb。"),
                      english ? QStringLiteral("Settings error") : QStringLiteral("设置错误"), MessageIcon::Warning);
        return;
    }
    // libpq's own reading decides; a text it cannot read is refused with its reason.
    const QString refused = SharedDatabaseUri::parseError(typed);
    if (!refused.isEmpty() || SharedDatabaseUri::hasUnescapedAt(typed)) {
        // The box is rewritten before the message appears, so a password in a refused text does
        // not stay on the screen.
        m_edit->setText(SharedDatabaseUri::withoutPassword(typed));
        m_edit->setCursorPosition(0);
        const QString text =
            !refused.isEmpty()
                ? (english ? QStringLiteral("The connection URI cannot be read.\n\nDetails: ")
                           : QStringLiteral("无法识别这个连接地址。\n\n详情：")) +
                      refused
                : (english ? QStringLiteral("An '@' in the password must be written %40 in the URI (the password is "
                                            "not kept here in any case).")
                           : QStringLiteral("连接地址中密码里的“@”必须写成 %40（密码本来也不会保存在这里）。"));
        Dialogs::show(this, text, english ? QStringLiteral("Settings error") : QStringLiteral("设置错误"),
                      MessageIcon::Warning);
        return;
    }
    const QString kept = SharedDatabaseUri::withoutPassword(typed);
    // Any difference is taken to mean that a password was removed. The user is told where to put
    // it instead, and the entry is still accepted.
    if (kept != typed) {
        m_edit->setText(kept);
        m_edit->setCursorPosition(0);
        Dialogs::show(this,
                      english ? QStringLiteral("The password is not kept. Put it in ~/.pgpass (or the PGPASSWORD "
                                               "environment variable) of the user who runs the program.")
                              : QStringLiteral("密码不会保存。请把密码写入运行本程序的用户的 ~/.pgpass 文件"
                                               "（或环境变量 PGPASSWORD）。"),
                      english ? QStringLiteral("Shared winners database") : QStringLiteral("共享中奖数据库"),
                      MessageIcon::Information);
    }
    // The edit may have been rewritten above, so the warning is judged again on the text that is
    // kept. The signal carries that same text, not the typed one.
    showWarning();
    emit uriChosen(kept);
}

// Judges the text now in the edit. It is not connected to typing, so the label keeps its last
// verdict until setUri, save or setLanguage calls it again.
void SharedDatabaseBox::showWarning()
{
    const QString text = uri();
    // An empty box or a text that is no PostgreSQL URI gives no warning, because both conditions
    // must hold.
    const bool weak = SharedDatabaseUri::isPostgres(text) && !SharedDatabaseUri::authenticatesServer(text);
    const bool english = m_language == 2;
    m_warning->setText(english ? QStringLiteral("⚠ Server not authenticated") : QStringLiteral("⚠ 未验证服务器身份"));
    m_warning->setToolTip(
        english ? QStringLiteral("This URI does not have the server authenticated (sslmode=verify-full with "
                                 "sslrootcert, or channel_binding=require): the password may go to a server "
                                 "posing as yours.")
                : QStringLiteral("此连接地址没有要求验证服务器身份（sslmode=verify-full 并指定 sslrootcert，"
                                 "或 channel_binding=require），密码可能被冒充的服务器截获。"));
    m_warning->setVisible(weak);
}

// Sets the fixed texts again, with Chinese for any value other than 2. The state line is left
// alone: its text came from the caller of setState and stays in the old language until that is
// called again.
void SharedDatabaseBox::setLanguage(int language)
{
    m_language = language;
    const bool english = language == 2;
    m_caption->setText(english ? QStringLiteral("Shared winners DB:") : QStringLiteral("共享中奖数据库："));
    m_save->setText(english ? QStringLiteral("Save") : QStringLiteral("保存"));
    m_edit->setPlaceholderText(
        english ? QStringLiteral("postgresql://user@host/db?sslmode=verify-full&sslrootcert=ca.crt")
                : QStringLiteral("postgresql://用户@主机/库?sslmode=verify-full&sslrootcert=ca.crt"));
    // A URI fixed by the environment gets a tooltip naming the variable, which tells the user why
    // the box is read-only.
    m_edit->setToolTip(m_fromEnvironment
                           ? (english ? QStringLiteral("Set by the PRIZEDRAW_WINNERS_DB environment variable")
                                      : QStringLiteral("由环境变量 PRIZEDRAW_WINNERS_DB 设定"))
                           : (english
                                  ? QStringLiteral("Several stations can share one winners database on a "
                                                   "PostgreSQL server, for example\n"
                                                   "postgresql://draw@db.example:5432/prizes?sslmode=verify-full"
                                                   "&sslrootcert=/etc/prizedraw/root.crt\n"
                                                   "Empty: the winners stay in Winrecord.edb on this computer. "
                                                   "The password is never stored here.")
                                  : QStringLiteral("多台电脑可共用 PostgreSQL 服务器上的同一个中奖数据库，例如\n"
                                                   "postgresql://draw@db.example:5432/prizes?sslmode=verify-full"
                                                   "&sslrootcert=/etc/prizedraw/root.crt\n"
                                                   "留空：中奖记录保存在本机的 Winrecord.edb。密码不会保存在这里。")));
    // The warning's words depend on m_language too, so they are renewed here along with its
    // visibility.
    showWarning();
}
