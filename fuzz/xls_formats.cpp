// The .xls number-format reader (the compound document and its BIFF8 workbook stream) on any bytes: it
// ends, touches nothing outside the bytes, and gives no format longer than the file.
#include "FuzzCheck.h"

#include "formats/XlsCellFormats.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    XlsCellFormats formats;
    formats.readBytes(file);
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column)
            FUZZ_CHECK(formats.formatAt(row, column).size() <= file.size());
    }
    return 0;
}
