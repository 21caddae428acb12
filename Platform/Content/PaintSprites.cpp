#include "PaintSprites.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(spritesLog, "quillo.sprites", QtWarningMsg)

constexpr double offsetSteps = 4; // sub-pixel positions told apart

class Sprites {
public:
    std::optional<QImage> find(const QByteArray& key)
    {
        const QMutexLocker locker(&m_lock);
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return std::nullopt;
        found->lastUse = ++m_uses;
        return found->sprite;
    }

    void insert(const QByteArray& key, const QImage& sprite)
    {
        const QMutexLocker locker(&m_lock);
        m_entries.insert(key, Entry{sprite, ++m_uses});
        m_addedBytes += sprite.sizeInBytes();
        if (m_addedBytes > unheldBytes)
            dropUnheld();
    }

private:
    struct Entry {
        QImage sprite;
        quint64 lastUse = 0;
    };

    void dropUnheld()
    {
        m_addedBytes = 0;
        std::vector<std::pair<quint64, QByteArray>> unheld;
        qint64 bytes = 0;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            if (it->sprite.isDetached()) {
                unheld.emplace_back(it->lastUse, it.key());
                bytes += it->sprite.sizeInBytes();
            }
        std::sort(unheld.begin(), unheld.end());
        for (const auto& [use, key] : unheld) {
            if (bytes <= unheldBytes / 2)
                break;
            bytes -= m_entries.value(key).sprite.sizeInBytes();
            m_entries.remove(key);
        }
    }

    // What sprites that nobody holds may take; checked whenever this much
    // more has been drawn since the last check.
    static constexpr qint64 unheldBytes = 8 * 1024 * 1024;
    QMutex m_lock;
    QHash<QByteArray, Entry> m_entries;
    quint64 m_uses = 0;
    qint64 m_addedBytes = 0;
};

Sprites& sprites()
{
    static Sprites cache;
    return cache;
}

double quantized(double fraction)
{
    return std::round(fraction * offsetSteps) / offsetSteps;
}

} // namespace

namespace PaintSprites {

QImage draw(QPainter& painter, const QRectF& rect, const QByteArray& key,
            const std::function<void(QPainter&, const QRectF&)>& paint)
{
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0) {
        painter.save();
        painter.translate(rect.topLeft());
        paint(painter, QRectF(QPointF(0, 0), rect.size()));
        painter.restore();
        return {};
    }
    const QRectF device = transform.mapRect(rect);
    const QPoint origin(int(std::floor(device.x())), int(std::floor(device.y())));
    const QPointF offset(quantized(device.x() - origin.x()), quantized(device.y() - origin.y()));
    const QSize pixels(int(std::ceil(offset.x() + device.width())) + 1,
                       int(std::ceil(offset.y() + device.height())) + 1);
    QByteArray fullKey = key;
    fullKey += '|' + QByteArray::number(rect.width(), 'g', 12) + 'x' + QByteArray::number(rect.height(), 'g', 12) +
               '@' + QByteArray::number(transform.m11(), 'g', 12) + ',' + QByteArray::number(transform.m22(), 'g', 12) +
               '+' + QByteArray::number(offset.x()) + ',' + QByteArray::number(offset.y());

    QImage sprite = sprites().find(fullKey).value_or(QImage());
    if (sprite.isNull()) {
        sprite = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter spritePainter(&sprite);
        spritePainter.setRenderHints(painter.renderHints());
        spritePainter.translate(offset);
        spritePainter.scale(transform.m11(), transform.m22());
        paint(spritePainter, QRectF(QPointF(0, 0), rect.size()));
        spritePainter.end();
        qCDebug(spritesLog) << "drew sprite" << key;
        sprites().insert(fullKey, sprite);
    }
    painter.save();
    // In device pixels: a device with a pixel ratio keeps scaling after the
    // world transform is reset.
    painter.resetTransform();
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.drawImage(origin, sprite);
    painter.restore();
    return sprite;
}

} // namespace PaintSprites
