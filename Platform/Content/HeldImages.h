#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// Pictures kept for reuse, from any thread. A picture that something else
// still holds (a shown drawing shares its pixels) costs nothing to keep, so
// it stays however many there are; only the pictures nobody else holds are
// bounded, the least recently used going first. `Stamp` tells a kept picture
// from a newer one under the same key, such as the identity of its file.
template <typename Key, typename Stamp = bool> class HeldImages {
public:
    // `unheldBytes`: what the pictures nobody else holds may take; checked
    // whenever this much more has been added since the last check.
    explicit HeldImages(qint64 unheldBytes) : m_unheldBytes(unheldBytes) {}

    std::optional<QImage> find(const Key& key, const Stamp& stamp = {})
    {
        const QMutexLocker locker(&m_lock);
        const auto found = m_entries.find(key);
        if (found == m_entries.end() || !(found->stamp == stamp))
            return std::nullopt;
        found->lastUse = ++m_uses;
        return found->image;
    }

    void insert(const Key& key, const QImage& image, const Stamp& stamp = {})
    {
        const QMutexLocker locker(&m_lock);
        m_entries.insert(key, Entry{image, stamp, ++m_uses});
        m_addedBytes += image.sizeInBytes();
        if (m_addedBytes > m_unheldBytes)
            dropUnheld();
    }

private:
    struct Entry {
        QImage image;
        Stamp stamp;
        quint64 lastUse = 0;
    };

    // Down to half the bound, so that the next check is a while away.
    void dropUnheld()
    {
        m_addedBytes = 0;
        std::vector<std::pair<quint64, Key>> unheld;
        qint64 bytes = 0;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            if (it->image.isDetached()) {
                unheld.emplace_back(it->lastUse, it.key());
                bytes += it->image.sizeInBytes();
            }
        std::sort(unheld.begin(), unheld.end());
        for (const auto& [use, key] : unheld) {
            if (bytes <= m_unheldBytes / 2)
                break;
            bytes -= m_entries.value(key).image.sizeInBytes();
            m_entries.remove(key);
        }
    }

    const qint64 m_unheldBytes;
    QMutex m_lock;
    QHash<Key, Entry> m_entries;
    quint64 m_uses = 0;
    qint64 m_addedBytes = 0;
};
