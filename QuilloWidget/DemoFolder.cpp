/*
 * Builds the sample folder in memory from a fixed table of nine names and symbols, touching no
 * store.
 */
#include "DemoFolder.h"

#include <array>
#include <utility>

namespace DemoFolder {

QuilloModel make(const QDateTime& now)
{
    static const std::array<std::pair<const char*, const char*>, 9> samples{{
        {"微信", "message.fill"},
        {"支付宝", "creditcard.fill"},
        {"淘宝", "bag.fill"},
        {"抖音", "music.note"},
        {"QQ", "ellipsis.message.fill"},
        {"地图", "map.fill"},
        {"相册", "photo.fill"},
        {"设置", "gearshape.fill"},
        {"浏览器", "safari.fill"},
    }};

    QuilloModel folder;
    folder.id = QUuid::createUuid();
    folder.name = QStringLiteral("演示文件夹");
    folder.showNames = false;
    folder.isDemo = true;
    folder.createdAt = now;
    // Copied from createdAt, so both times are equal whatever `now` was.
    folder.updatedAt = folder.createdAt;
    for (const auto& [name, symbol] : samples) {
        SlotConfig slot = SlotConfig::blank();
        // The names hold Chinese text and need UTF-8 decoding; the symbol names are plain ASCII,
        // so Latin-1 is enough.
        slot.displayName = QString::fromUtf8(name);
        slot.symbolName = QString::fromLatin1(symbol);
        folder.slots.append(slot);
    }
    // Runs last, once all nine slots are in place for it to work on.
    folder.normalize();
    return folder;
}

} // namespace DemoFolder
