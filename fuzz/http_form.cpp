// The phone sign-in's request reader and form parser on any bytes, as a hostile phone would send them. The
// first byte sets the size of the pieces the request arrives in and the body limit; the request read whole and
// read in pieces ends the same way, the reader never holds more body than it agreed to, and the form's parts
// are pieces of the body.
#include "FuzzCheck.h"

#include "formats/HttpRequestReader.h"
#include "formats/MultipartForm.h"

#include <cstdint>

namespace {

HttpRequestReader read(const QByteArray &bytes, qsizetype piece, qint64 limit)
{
    HttpRequestReader r;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        r.feed(bytes.mid(at, piece));
        if (r.state() == HttpRequestReader::State::HeadRead)
            r.readBody(limit);
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 61;
    const qint64 limit = 64 * (1 + data[0] % 7);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    const HttpRequestReader whole = read(bytes, bytes.size() + 1, limit);
    const HttpRequestReader pieces = read(bytes, piece, limit);
    FUZZ_CHECK(whole.state() == pieces.state());
    FUZZ_CHECK(whole.failureStatus() == pieces.failureStatus());
    FUZZ_CHECK(whole.body() == pieces.body());
    FUZZ_CHECK(whole.bodyReceived() <= limit);
    if (whole.state() == HttpRequestReader::State::Done)
        FUZZ_CHECK(whole.body().size() == whole.contentLength());

    // The form parser on the body (or, without one, on the bytes themselves).
    const QByteArray body = whole.state() == HttpRequestReader::State::Done ? whole.body() : bytes;
    QByteArray boundary = MultipartForm::boundaryOf(whole.header("content-type"));
    if (boundary.isEmpty())
        boundary = body.startsWith("--") ? body.mid(2, body.indexOf('\r') - 2) : QByteArray("x");
    QList<MultipartForm::Part> parts;
    if (MultipartForm::parse(body, boundary, &parts, 8)) {
        FUZZ_CHECK(parts.size() <= 8);
        qsizetype total = 0;
        for (const MultipartForm::Part &p : parts)
            total += p.data.size();
        FUZZ_CHECK(total <= body.size());
    }
    return 0;
}
