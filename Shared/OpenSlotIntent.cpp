/*
 * Carries a slot's address through an intent's parameter map and back. The constructor turns typed
 * values into text, parameters() writes them under fixed keys, and from() reads the same keys,
 * checking types but not whether the folder ID or index is valid.
 */
#include "OpenSlotIntent.h"

#include "CanonicalUuid.h"

SlotAddress::SlotAddress(const QUuid& folder, qint64 index, FolderWidgetSize size)
    : folderID(CanonicalUuid::toString(folder)), slotIndex(index), widgetSize(size.rawValue())
{
}

QVariantMap SlotAddress::parameters() const
{
    QVariantMap values{{QStringLiteral("folderID"), folderID}, {QStringLiteral("slotIndex"), slotIndex}};
    if (widgetSize)
        values.insert(QStringLiteral("widgetSize"), *widgetSize);
    return values;
}

std::optional<SlotAddress> SlotAddress::from(const QVariantMap& parameters)
{
    const QVariant folder = parameters.value(QStringLiteral("folderID"));
    const QVariant index = parameters.value(QStringLiteral("slotIndex"));
    // Both integer types are accepted: parameters() stores a 64-bit value, but a map built
    // elsewhere may hold a plain int.
    if (folder.typeId() != QMetaType::QString ||
        (index.typeId() != QMetaType::Int && index.typeId() != QMetaType::LongLong))
        return std::nullopt;
    SlotAddress address;
    address.folderID = folder.toString();
    address.slotIndex = index.toLongLong();
    const QVariant size = parameters.value(QStringLiteral("widgetSize"));
    // The size is optional, so a missing or non-text value leaves it unset instead of failing.
    if (size.typeId() == QMetaType::QString)
        address.widgetSize = size.toString();
    return address;
}

QList<IntentParameterInfo> SlotAddress::parameterInfo()
{
    return {{"folderID", "文件夹标识"}, {"slotIndex", "位置编号", true}, {"widgetSize", "组件尺寸"}};
}
