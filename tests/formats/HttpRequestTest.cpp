/*
 * Checks an HTTP request reader and a multipart form parser against literal byte strings, with no
 * socket involved. The reader is driven in two steps: feed() takes bytes until the head is
 * complete or refused, then readBody() applies a size limit and lets the body through. The form
 * tests share one boundary and one sample body, which is parsed whole in one test and damaged in
 * another. Tables of cases carry a label or the input itself into the failure message, so a
 * failing row can be told apart.
 */
#include "formats/HttpRequestReader.h"
#include "formats/MultipartForm.h"

#include <gtest/gtest.h>

namespace {

// Feeds everything in one call and never asks for a body, so a well-formed head leaves the reader
// in HeadRead and a bad one in Failed.
HttpRequestReader readAll(const QByteArray &bytes)
{
    HttpRequestReader r;
    r.feed(bytes);
    return r;
}

TEST(HttpRequestReader, ReadsTheSameRequestWhetherItArrivesWholeOrByteByByte)
{
    // The body is "hello", a line break and "world", 5 + 2 + 5 = 12 bytes as declared, so
    // "TRAILING" lies beyond it. The lower-case "content-length" also needs field names to match
    // in any case.
    const QByteArray request = "POST /s/abc?x=1 HTTP/1.1\r\nHost: 10.0.0.2:8765\r\nContent-Type: text/plain\r\n"
                               "content-length: 12\r\n\r\nhello\r\nworldTRAILING";
    HttpRequestReader whole, trickle;
    whole.feed(request);
    // Single bytes split every line break and the blank line that ends the head. The loop runs on
    // after the twelfth body byte, so feeding a finished reader must leave its body and state
    // unchanged.
    for (const char c : request) {
        trickle.feed(QByteArray(1, c));
        // The reader waits at the end of the head until its owner asks for the body.
        if (trickle.state() == HttpRequestReader::State::HeadRead)
            trickle.readBody(100);
    }
    // The body bytes have already been fed here, yet the state must still be HeadRead. The
    // readBody() call that follows has to finish from what the reader buffered, as no more feed()
    // comes.
    ASSERT_EQ(whole.state(), HttpRequestReader::State::HeadRead);
    whole.readBody(100);
    for (const HttpRequestReader *r : {&whole, &trickle}) {
        EXPECT_EQ(r->state(), HttpRequestReader::State::Done);
        EXPECT_EQ(r->method(), "POST");
        EXPECT_EQ(r->path(), "/s/abc");
        EXPECT_EQ(r->header("CONTENT-TYPE"), "text/plain");
        // Exactly the declared length; what follows belongs to no request this reader answers.
        EXPECT_EQ(r->body(), QByteArray("hello\r\nworld"));
    }
}

TEST(HttpRequestReader, RefusesMalformedHeadsAndHeadsBeyondItsLimits)
{
    // Most rows break one rule each. The first ends in a proper blank line, so the bare line feeds
    // before it are what must be refused. The unended head shows that the size limit applies
    // before any terminator arrives. The 70 short fields take only 420 bytes, so that row reaches
    // the limit on the number of fields, not the one on size.
    const struct
    {
        const char *what;
        QByteArray bytes;
        int status;
    } cases[] = {
        {"bare line feeds", "GET / HTTP/1.1\nHost: a\n\n\r\n\r\n", 400},
        {"not three parts", "GET /  HTTP/1.1\r\n\r\n", 400},
        {"absolute target", "GET http://evil/ HTTP/1.1\r\n\r\n", 400},
        {"target with a control byte", "GET /a\x01 HTTP/1.1\r\n\r\n", 400},
        {"HTTP/2 text", "GET / HTTP/2.0\r\n\r\n", 505},
        {"not HTTP", "HELLO\r\n\r\n", 400},
        {"blank before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
        {"folded field", "GET / HTTP/1.1\r\nX: a\r\n  b\r\n\r\n", 400},
        {"control byte in a value", "GET / HTTP/1.1\r\nX: a\x7f\r\n\r\n", 400},
        {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400},
        {"head too large", "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a') + "\r\n\r\n", 431},
        {"head too large, never ended", "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a'), 431},
        {"too many fields", "GET / HTTP/1.1\r\n" + QByteArray("X: 1\r\n").repeated(70) + "\r\n", 431},
    };
    for (const auto &c : cases) {
        const HttpRequestReader r = readAll(c.bytes);
        EXPECT_EQ(r.state(), HttpRequestReader::State::Failed) << c.what;
        EXPECT_EQ(r.failureStatus(), c.status) << c.what;
    }
}

TEST(HttpRequestReader, DecidesAboutTheBodyFromTheHeadAlone)
{
    // The limit is inclusive: 8 * 1024 * 1024 is 8388608, exactly the length accepted in the last
    // row, which then waits in Body for its bytes. The chunked row also declares a length, and
    // must still give 501. A status of 0 means no failure.
    const struct
    {
        const char *what;
        QByteArray head;
        HttpRequestReader::State state;
        int status;
    } cases[] = {
        // 9 MB declared and not one byte of it sent: refused all the same.
        {"above the limit", "POST / HTTP/1.1\r\nContent-Length: 9000000\r\n\r\n", HttpRequestReader::State::Failed,
         413},
        {"no length", "POST / HTTP/1.1\r\n\r\n", HttpRequestReader::State::Failed, 411},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n",
         HttpRequestReader::State::Failed, 501},
        {"empty body", "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", HttpRequestReader::State::Done, 0},
        {"within the limit", "POST / HTTP/1.1\r\nContent-Length: 8388608\r\n\r\n", HttpRequestReader::State::Body, 0},
    };
    for (const auto &c : cases) {
        HttpRequestReader r = readAll(c.head);
        // A missing, oversized or chunked body is not an error of the head, so feed() must accept
        // all of these. The refusal comes only from readBody(), where the caller supplies the
        // limit.
        ASSERT_EQ(r.state(), HttpRequestReader::State::HeadRead) << c.what;
        r.readBody(8 * 1024 * 1024);
        EXPECT_EQ(r.state(), c.state) << c.what;
        EXPECT_EQ(r.failureStatus(), c.status) << c.what;
    }
}

// A body as a browser posts the sign-in form: two text fields and a file whose bytes hold line breaks,
// dashes and a near-boundary.
const QByteArray kBoundary = "----WebKitFormBoundaryx8XuJ2ZtVb3q1Hw9";
// The line break, two dashes and most of the boundary match a real delimiter and differ only at
// its end. A parser that compared just a prefix would cut the file short here.
const QByteArray kFile = QByteArray("\xFF\xD8\xFF\xE0\r\n--\r\n------WebKitFormBoundaryx8XuJ2ZtVb3q1Hw\0end", 48);

// Each line break before a delimiter belongs to the delimiter, not to the data ahead of it. The
// name is sent as raw UTF-8, and the file name holds escaped quotes that must not end the quoted
// value early.
QByteArray browserBody()
{
    return "--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n\xE5\xBC\xA0\xE4\xB8\x89\r\n--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"phone\"\r\n\r\n13800138000\r\n--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"selfie\"; filename=\"IMG \\\"1\\\".jpg\"\r\n"
           "Content-Type: image/jpeg\r\n\r\n" +
           kFile + "\r\n--" + kBoundary + "--\r\n";
}

TEST(MultipartForm, TakesABrowsersFormApartByteForByte)
{
    QList<MultipartForm::Part> parts;
    ASSERT_TRUE(MultipartForm::parse(browserBody(), kBoundary, &parts));
    // An assertion rather than an expectation, because the lookups below dereference what find()
    // returns.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(QString::fromUtf8(MultipartForm::find(parts, "name")->data), QStringLiteral("张三"));
    EXPECT_FALSE(MultipartForm::find(parts, "name")->isFile);
    EXPECT_EQ(MultipartForm::find(parts, "phone")->data, "13800138000");
    const MultipartForm::Part *selfie = MultipartForm::find(parts, "selfie");
    ASSERT_NE(selfie, nullptr);
    EXPECT_TRUE(selfie->isFile);
    // The backslashes that escaped the quotes in the header are gone from the parsed name.
    EXPECT_EQ(selfie->fileName, "IMG \"1\".jpg");
    EXPECT_EQ(selfie->contentType, "image/jpeg");
    EXPECT_EQ(selfie->data, kFile);
}

TEST(MultipartForm, FindsTheBoundaryOnlyInAFormDataType)
{
    // An empty result stands for "no usable boundary". The second row needs type and parameter
    // names matched in any case, an earlier parameter skipped, and the quotes removed while the
    // space and apostrophe inside them stay. The row of 71 characters is one more than the
    // multipart standard permits.
    const struct
    {
        QByteArray contentType, boundary;
    } cases[] = {
        {"multipart/form-data; boundary=abc", "abc"},
        {"Multipart/Form-Data; charset=utf-8; BOUNDARY=\"a b'c\"", "a b'c"},
        {"application/x-www-form-urlencoded", ""},
        {"multipart/mixed; boundary=abc", ""},
        {"multipart/form-data", ""},
        {"multipart/form-data; boundary=" + QByteArray(71, 'a'), ""},
        {"multipart/form-data; boundary=\"a\r\nb\"", ""},
        {"multipart/form-data; boundary=\"unterminated", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MultipartForm::boundaryOf(c.contentType), c.boundary) << c.contentType.constData();
}

TEST(MultipartForm, RefusesBodiesThatBreakTheFormat)
{
    const QByteArray good = browserBody();
    QByteArray manyParts;
    // Nine complete parts and a proper closing delimiter, so only their number, one above the
    // limit of 8 passed below, gives a reason to refuse. They share one name.
    for (int i = 0; i < 9; ++i)
        manyParts += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nx\r\n";
    manyParts += "--" + kBoundary + "--\r\n";
    // The first row cuts just before the last delimiter, leaving all three parts present but the
    // form unclosed. The "another boundary" row works on a copy, since replace() edits in place,
    // and stays well formed under a boundary the parser is not given.
    const struct
    {
        const char *what;
        QByteArray body;
    } cases[] = {
        {"no closing delimiter", good.left(good.lastIndexOf("--" + kBoundary + "--"))},
        {"cut inside a part", good.left(good.size() / 2)},
        {"no delimiter at all", "name=a&phone=b"},
        {"another boundary", QByteArray(good).replace(kBoundary, "other")},
        {"header line without a colon",
         "--" + kBoundary + "\r\nContent-Disposition form-data\r\n\r\nx\r\n--" + kBoundary + "--"},
        {"not form-data",
         "--" + kBoundary + "\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--" + kBoundary + "--"},
        {"more parts than allowed", manyParts},
    };
    for (const auto &c : cases) {
        // A fresh list for each case keeps parts gathered before a refusal out of the next one.
        QList<MultipartForm::Part> parts;
        EXPECT_FALSE(MultipartForm::parse(c.body, kBoundary, &parts, 8)) << c.what;
    }
}

} // namespace
