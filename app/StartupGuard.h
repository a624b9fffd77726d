#pragma once
#include "platform/DataFolderLock.h"

#include <QString>

#include <functional>

class QWidget;

// What is checked before the console starts: the data folder is this console's alone, and it can be
// written. A second console in the same folder is refused before it touches anything there (the first
// runs on untouched); a folder that cannot be written is reported once, before any draw, and the
// program runs on so that the operator can still look and set up.
class StartupGuard
{
public:
    explicit StartupGuard(const QString &runDirectory);

    // Shows the message the operator must see; false when this start must end: `whenRead` is then called once
    // the refusal has been answered (from the event loop), and the program ends there.
    bool admit(QWidget *parent = nullptr, std::function<void()> whenRead = {});

    static QString inUseText(const QString &runDirectory);
    static QString notWritableText(const QString &runDirectory);

private:
    QString m_runDirectory;
    DataFolderLock m_lock;
};
