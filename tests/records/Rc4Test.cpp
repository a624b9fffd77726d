/*
 * Checks the RC4 cipher in two ways: its raw keystream against known values at several depths, and
 * its use on text, where enciphering twice with one key restores the input. Both the one-call form
 * and an object fed piece by piece are covered, and they must agree.
 */
#include "records/Rc4.h"

#include <gtest/gtest.h>

namespace {

// Keystream bytes at chosen offsets, as published for RC4 (RFC 6229, section 2).
struct Vector
{
    const char *key;
    int offset;
    const char *keystream;
};

const Vector kVectors[] = {
    {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
    {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
    {"0102030405", 1520, "3294f744d8f9790507e70f62e5bbceea"},
    {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
    {"01020304050607", 0, "293f02d47f37c9b633f2af5285feb46b"},
    {"01020304050607", 256, "d0fdb583073ce85ab83917740ec011d5"},
    {"01020304050607", 4080, "f3172ceffc3b3d997c85ccd5af1a950c"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {"0102030405060708090a0b0c0d0e0f10", 768, "eccbe13de1fcc91c11a0b26c0bc8fa4d"},
    {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
};

TEST(Rc4, KeystreamMatchesThePublishedVectors)
{
    for (const Vector &v : kVectors) {
        SCOPED_TRACE(std::string(v.key) + " @ " + std::to_string(v.offset));
        // Enciphering zero bytes yields the keystream itself, since the cipher is an XOR. For
        // offset 1520 that takes 1,536 bytes, of which the last 16 are compared.
        const QByteArray stream = Rc4::apply(QByteArray::fromHex(v.key), QByteArray(v.offset + 16, '\0'));
        EXPECT_EQ(stream.mid(v.offset).toHex(), QByteArray(v.keystream));
    }
}

TEST(Rc4, DecipheringIsTheSameOperationAndTheStreamContinuesAcrossCalls)
{
    const QByteArray key("Key7chr");
    const QByteArray text = QByteArray("[参与人数]\r\n人数=12\r\n").repeated(20);
    const QByteArray sealed = Rc4::apply(key, text);
    EXPECT_EQ(sealed.size(), text.size());
    EXPECT_NE(sealed, text);
    EXPECT_EQ(Rc4::apply(key, sealed), text);

    Rc4 pieces(key);
    // Kept in a statement of its own: the order in which the operands of + are evaluated is not
    // fixed, and the first five bytes must be processed first.
    const QByteArray head = pieces.process(text.left(5));
    EXPECT_EQ(head + pieces.process(text.mid(5)), sealed);
    EXPECT_TRUE(Rc4::apply(key, QByteArray()).isEmpty());
}

} // namespace
