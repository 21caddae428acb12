/*
 * Makes folders in memory for benchmarks that need realistic content; the icon file names point at
 * pictures that are not written here. sampleFolders replaces the slots of each new folder and
 * calls sampleSlot for those in use. A slot's kind and texts follow from its index alone, so they
 * repeat from folder to folder, while the icon names differ by their UUIDs.
 */
#include "SampleFolders.h"

#include "CanonicalUuid.h"

namespace {

SlotConfig sampleSlot(const QuilloModel& folder, int index)
{
    SlotConfig slot = SlotConfig::blank();
    switch (index % 3) {
    case 0:
        slot.displayName = QStringLiteral("应用 %1").arg(index);
        slot.symbolName = QStringLiteral("app.fill");
        slot.launchKind = SlotLaunchKind::application;
        slot.launchValue = QStringLiteral("org.example.App%1").arg(index);
        slot.applicationName = QStringLiteral("示例应用 %1").arg(index);
        // Needs folder.id and slot.id set already; the third, fresh UUID keeps names distinct even
        // for the same slot.
        slot.iconFileName = CanonicalUuid::toString(folder.id) + QLatin1Char('-') + CanonicalUuid::toString(slot.id) +
                            QLatin1Char('-') + CanonicalUuid::toString(QUuid::createUuid()) + QStringLiteral(".png");
        break;
    case 1:
        slot.displayName = QStringLiteral("快捷指令 %1").arg(index);
        slot.symbolName = QStringLiteral("bolt.fill");
        slot.launchKind = SlotLaunchKind::shortcut;
        slot.launchValue = QStringLiteral("Morning Routine %1").arg(index);
        break;
    case 2:
        slot.displayName = QStringLiteral("链接 %1").arg(index);
        slot.symbolName = QStringLiteral("link");
        slot.launchKind = SlotLaunchKind::url;
        slot.launchValue = QStringLiteral("https://example.com/path/%1?ref=quillo").arg(index);
        break;
    }
    return slot;
}

} // namespace

QList<QuilloModel> sampleFolders(int count, int configured)
{
    QList<QuilloModel> folders;
    for (int n = 0; n < count; ++n) {
        QuilloModel folder = QuilloModel::blank(QStringLiteral("文件夹 %1").arg(n + 1));
        folder.showNames = true;
        folder.largeLayout = FolderLayout::grid8x8;
        // Drops whatever slots blank() supplied, so the appends below leave exactly
        // maximumSlotCount.
        folder.slots.clear();
        for (int i = 0; i < FolderLayout::maximumSlotCount; ++i)
            folder.slots.append(i < configured ? sampleSlot(folder, i) : SlotConfig::blank());
        folders.append(folder);
    }
    return folders;
}
