/*
 * Turns a key into a permutation of the 256 state bytes and XORs data with the keystream drawn
 * from it; process() keeps advancing one object's state, while apply() starts afresh on each call.
 */
#include "records/Rc4.h"

#include <utility>

Rc4::Rc4(const QByteArray &key)
{
    // The length must not be zero, because i % length below divides by it.
    const QByteArray k = key.isEmpty() ? QByteArray(1, '\0') : key.left(256);
    const auto *kb = reinterpret_cast<const std::uint8_t *>(k.constData());
    const auto length = static_cast<std::size_t>(k.size());
    for (std::size_t i = 0; i < 256; ++i)
        m_state[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + m_state[i] + kb[i % length]);
        std::swap(m_state[i], m_state[j]);
    }
}

QByteArray Rc4::process(const QByteArray &data)
{
    QByteArray out(data.size(), Qt::Uninitialized);
    const auto *in = reinterpret_cast<const std::uint8_t *>(data.constData());
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    for (qsizetype n = 0; n < data.size(); ++n) {
        m_i = static_cast<std::uint8_t>(m_i + 1);
        m_j = static_cast<std::uint8_t>(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        // The sum wraps at 256: 200 + 100 picks entry 44.
        o[n] = in[n] ^ m_state[static_cast<std::uint8_t>(m_state[m_i] + m_state[m_j])];
    }
    return out;
}

QByteArray Rc4::apply(const QByteArray &key, const QByteArray &data)
{
    return Rc4(key).process(data);
}
