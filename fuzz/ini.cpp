// The INI reader on any file: a value read from it, and a value written into it reads back as written.
#include "FuzzCheck.h"

#include "formats/IniFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static_cast<void>(IniFile::valueIn(bytes, QStringLiteral("Fuzz"), QStringLiteral("key")));
    static_cast<void>(IniFile::valueIn(bytes, QStringLiteral("转盘"), QStringLiteral("次数"), QStringLiteral("0")));

    // A value of letters, digits and Chinese, as the program writes its counters and settings.
    const QString value = QStringLiteral("值") + QString::fromLatin1(bytes.left(6).toHex());
    for (const QString &section : {QStringLiteral("Fuzz"), QStringLiteral("转盘")}) {
        const QByteArray written = IniFile::withValue(bytes, section, QStringLiteral("key"), value);
        FUZZ_CHECK(IniFile::valueIn(written, section, QStringLiteral("key")) == value);
        // Writing the same again changes nothing more.
        FUZZ_CHECK(IniFile::withValue(written, section, QStringLiteral("key"), value) == written);
    }
    return 0;
}
