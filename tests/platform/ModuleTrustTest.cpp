/*
 * Checks that ModuleTrust accepts a module only where no other user could write to the file or
 * replace it in its folders. A row of the table gives the modes of two nested folders and of the
 * file in them; the loop builds that tree in a fresh temporary folder, sets the modes and asks
 * about the file twice, by its own path and through a symbolic link. Paths that lead to no module
 * file are asked about last.
 */
#include "platform/ModuleTrust.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A module file in folders of the given modes, below a temporary folder (itself in /tmp, writable by all with
// the sticky bit).
TEST(ModuleTrust, OnlyAModuleNoOtherUserCouldHavePutOrSwappedIsOpened)
{
    const struct
    {
        const char *what;
        mode_t outer, inner, file;
        bool trusted;
    } cases[] = {
        {"private folders", 0755, 0755, 0644, true},
        {"the module's folder writable by all", 0755, 0777, 0644, false},
        {"the module's folder writable by all, sticky", 0755, 01777, 0644, false},
        {"the module's folder writable by its group", 0755, 0775, 0644, false},
        {"a folder above writable by all", 0777, 0755, 0644, false},
        {"a folder above writable by all, sticky (as /tmp)", 01777, 0755, 0644, true},
        {"the file writable by all", 0755, 0755, 0666, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString outer = dir.filePath(QStringLiteral("usb")), inner = outer + QStringLiteral("/lib");
        ASSERT_TRUE(QDir().mkpath(inner));
        const QString module = inner + QStringLiteral("/prizedraw-camera.so");
        QFile file(module);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // mkpath() and open() create with modes cut by the umask (022 turns 0666 into 0644), while
        // chmod() sets them exactly, sticky bit included. Without these calls a case meant to be
        // writable by others could be tested as a private one.
        ASSERT_EQ(::chmod(QFile::encodeName(module).constData(), c.file), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(inner).constData(), c.inner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(outer).constData(), c.outer), 0);
        QString why;
        EXPECT_EQ(ModuleTrust::isTrusted(module, &why), c.trusted) << why.toStdString();
        if (!c.trusted)
            EXPECT_FALSE(why.isEmpty());
        // Through a link from a private folder it is the real place that counts.
        const QString link = dir.filePath(QStringLiteral("link.so"));
        ASSERT_TRUE(QFile::link(module, link));
        EXPECT_EQ(ModuleTrust::isTrusted(link), c.trusted);
        ::chmod(QFile::encodeName(outer).constData(), 0755);
        ::chmod(QFile::encodeName(inner).constData(), 0755);
    }
    // Neither a missing file nor a folder passes; /tmp does exist, so existence alone is not
    // enough.
    EXPECT_FALSE(ModuleTrust::isTrusted(QStringLiteral("/nonexistent/prizedraw-camera.so")));
    EXPECT_FALSE(ModuleTrust::isTrusted(QStringLiteral("/tmp")));
}

} // namespace
