#include "PropertyList.h"

#include "FileIdentity.h"
#include "PropertyListNesting.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <plist/plist.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // By its length: a NUL inside would fail libplist's own copy. What
        // follows a NUL it keeps as NULs (XML) or drops (binary): the text
        // ends there.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(qstrnlen(text, uint(qMin<uint64_t>(length, UINT_MAX)))));
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant::fromValue(qulonglong(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), toVariant(value));
            std::free(key);
        }
        std::free(it);
        return map;
    }
    default:
        // Dates, data and UIDs are not used by any key this system reads.
        return {};
    }
}

QVariant parseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Real property lists nest a few levels; far deeper is damage.
    constexpr int maximumDepth = 64;
    if (!PropertyListNesting::isWithin(bytes, maximumDepth))
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return {};
    const std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    return toVariant(root);
}

} // namespace

QVariant PropertyList::readFile(const QString& path)
{
    // Every lookup must see the file as it is now, but parsing it again
    // when it has not changed is wasted work: keep the last parse of each
    // file with the identity of the version it came from, trusted only for a
    // file that had settled when it was parsed.
    struct Cached {
        std::optional<FileIdentity> identity;
        QVariant value;
    };
    static QMutex lock;
    static QHash<QString, Cached> cache;

    const qint64 now = FileIdentity::nowNanoseconds();
    const auto identity = FileIdentity::of(path);
    if (!identity)
        return {};
    {
        const QMutexLocker locker(&lock);
        const auto it = cache.constFind(path);
        if (it != cache.constEnd() && it->identity == identity)
            return it->value;
    }
    const QVariant value = parseFile(path);
    const QMutexLocker locker(&lock);
    if (identity->isSettledAt(now))
        cache.insert(path, Cached{identity, value});
    else
        cache.remove(path);
    return value;
}
