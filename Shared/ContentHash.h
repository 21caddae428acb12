#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>

#include <algorithm>
#include <cstddef>

// A hash of bytes that may come in pieces, the same however they are cut:
// each whole block is hashed seeded with the hash so far. A file is hashed
// so while it is written, instead of being read back after.
class ContentHash {
public:
    void add(QByteArrayView bytes)
    {
        if (!m_pending.isEmpty()) {
            const qsizetype taken = std::min(bytes.size(), blockSize - m_pending.size());
            m_pending.append(bytes.first(taken));
            bytes = bytes.sliced(taken);
            if (m_pending.size() < blockSize)
                return;
            m_hash = qHash(QByteArrayView(m_pending), m_hash);
            m_pending.resize(0);
        }
        for (; bytes.size() >= blockSize; bytes = bytes.sliced(blockSize))
            m_hash = qHash(bytes.first(blockSize), m_hash);
        m_pending.append(bytes);
    }
    [[nodiscard]] std::size_t value() const
    {
        return m_pending.isEmpty() ? m_hash : qHash(QByteArrayView(m_pending), m_hash);
    }

    [[nodiscard]] static std::size_t of(QByteArrayView bytes)
    {
        ContentHash hash;
        hash.add(bytes);
        return hash.value();
    }

private:
    static constexpr qsizetype blockSize = 64 * 1024;
    std::size_t m_hash = 0;
    QByteArray m_pending;
};
