/*
 * Turns the outcome of locking the data folder into a decision whether the start goes on, with a
 * message when something is wrong. The lock is a member, so the guard must live as long as the
 * console uses the folder.
 */
#include "app/StartupGuard.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDir>

StartupGuard::StartupGuard(const QString &runDirectory) : m_runDirectory(runDirectory), m_lock(runDirectory) {}

QString StartupGuard::inUseText(const QString &runDirectory)
{
    return QStringLiteral(
               "另一个抽奖控制台正在使用数据文件夹“%1”。\n同一文件夹只能运行一个控制台，请使用已经打开的控制台。")
        .arg(QDir::toNativeSeparators(runDirectory));
}

QString StartupGuard::notWritableText(const QString &runDirectory)
{
    return QStringLiteral("数据文件夹“%1”无法写入。\n中奖记录、开奖记录和设置都不能保存。"
                          "请让当前用户可以写入这个文件夹，然后重新启动。")
        .arg(QDir::toNativeSeparators(runDirectory));
}

bool StartupGuard::admit(QWidget *parent, std::function<void()> whenRead)
{
    switch (m_lock.acquire()) {
    case DataFolderLock::Result::Acquired: return true;
    case DataFolderLock::Result::InUse:
        // The message is asynchronous, so the callback is moved into the continuation to outlive
        // this call.
        Dialogs::messageAsync(parent, inUseText(m_runDirectory), QStringLiteral("无法启动"), MessageIcon::Error)
            .then([whenRead = std::move(whenRead)](MessageAnswer) {
                // Answered at once (a scripted answer) comes before the event loop runs: the call waits for it.
                if (whenRead)
                    QMetaObject::invokeMethod(QCoreApplication::instance(), whenRead, Qt::QueuedConnection);
            });
        // Returned before the message is answered: the caller must still run the event loop, or
        // whenRead is never delivered.
        return false;
    case DataFolderLock::Result::NotWritable:
        Dialogs::show(parent, notWritableText(m_runDirectory), QStringLiteral("数据文件夹无法写入"),
                      MessageIcon::Warning);
        // The start goes on here, so whenRead is not called.
        return true;
    }
    return true;
}
