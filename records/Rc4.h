#pragma once
#include <QByteArray>
#include <array>
#include <cstdint>

// The RC4 stream cipher (ARCFOUR): the standard key schedule over all 256 state bytes, no keystream
// bytes dropped. Enciphering and deciphering are the same operation; the output is as long as the input.
class Rc4
{
public:
    // A key of 1 to 256 bytes; longer keys use their first 256 bytes, an empty key acts as one zero byte.
    explicit Rc4(const QByteArray &key);

    // XORs the next data.size() keystream bytes into the data; successive calls continue the stream.
    QByteArray process(const QByteArray &data);

    static QByteArray apply(const QByteArray &key, const QByteArray &data);

private:
    std::array<std::uint8_t, 256> m_state{};
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};
