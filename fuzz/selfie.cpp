// A phone's selfie on its way to the table, on any bytes: the form's part (or, when the bytes are no form, the
// bytes themselves) decoded, turned upright, cut and scaled to the photo's size and stored as a BMP. The first
// byte picks the photo's size. A selfie taken is a photo of exactly that size whose BMP decodes to it again; one
// refused has neither; the decoders never hold more than their shared budget.
#include "FuzzCheck.h"

#include "draws/photo/PhoneSelfie.h"
#include "formats/MultipartForm.h"
#include "formats/Picture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QSize photo(16 + data[0] % 7 * 53, 16 + data[0] / 7 % 7 * 57);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    QByteArray upload = bytes;
    QList<MultipartForm::Part> parts;
    if (MultipartForm::parse(bytes, "b", &parts, 8)) {
        const MultipartForm::Part *selfie = MultipartForm::find(parts, "selfie");
        upload = selfie ? selfie->data : QByteArray();
    }
    const PhoneSelfie::Photo out = PhoneSelfie::convert(upload, photo);
    if (out.problem == PhoneSelfie::Problem::None) {
        FUZZ_CHECK(out.picture.size() == photo);
        FUZZ_CHECK(!out.bmp.isEmpty());
        FUZZ_CHECK(Picture::decode(out.bmp).size() == photo);
    } else {
        FUZZ_CHECK(out.picture.isNull());
        FUZZ_CHECK(out.bmp.isEmpty());
    }
    FUZZ_CHECK(Picture::decodePeak() <= Picture::decodeBudget());
    return 0;
}
