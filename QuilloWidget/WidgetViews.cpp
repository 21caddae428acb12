#include "WidgetViews.h"

#include "AppGroup.h"
#include "FolderGridView.h"
#include "LaunchURLBuilder.h"
#include "OpenSlotIntent.h"
#include "SlotIconView.h"
#include "WidgetKit.h"

#include <algorithm>

using namespace Content;

namespace {

const QColor systemOrange(255, 149, 0);

// Whether every slot the size shows is empty: then the widget would draw
// nothing at all on the bare desktop.
bool showsOnlyEmptySlots(const QuilloModel& folder, FolderWidgetSize size)
{
    const qsizetype shown = std::min<qsizetype>(folder.layout(size).slotCount(), folder.slots.size());
    return std::all_of(folder.slots.begin(), folder.slots.begin() + shown,
                       [](const SlotConfig& slot) { return slot.isEmpty(); });
}

// An empty slot's outline, without "未命名" under it: a link to its place
// in the folder's editor.
Node configureCell(const QuilloModel& folder, int index, const SlotConfig& slot)
{
    return StandardSlotCell{slot, false}
        .body()
        .button(WidgetKit::openURLIntent(LaunchURLBuilder::configureURL(folder.id, index)))
        .accessibilityLabel(QStringLiteral("位置 %1，空位，在 App 中设置").arg(index + 1));
}

// The grid of a folder for the family in force, with the given cells; a
// grid of only empty slots shows their outlines instead.
Node folderGrid(const QuilloModel& folder, std::function<Node(int, const SlotConfig&, FolderWidgetSize)> cell)
{
    return EnvironmentReader{[folder, cell = std::move(cell)](const Environment& environment) -> Node {
        const FolderWidgetSize size = widgetSize(environment.widgetFamily);
        const bool outlined = showsOnlyEmptySlots(folder, size);
        return FolderGridView{folder, size, folder.showNames, true,
                              [folder, cell, size, outlined](int index, const SlotConfig& slot) {
                                  return outlined ? configureCell(folder, index, slot) : cell(index, slot, size);
                              }}
            .body();
    }};
}

// Named for a screen reader as the name line reads, whether it is drawn or not.
Node slotButton(const SlotConfig& slot, bool showNames, IntentValue intent)
{
    const QString name = slot.displayName.isEmpty() ? QStringLiteral("未命名") : slot.displayName;
    return StandardSlotCell{slot, showNames}.body().accessibilityLabel(name).button(std::move(intent));
}

} // namespace

FolderWidgetSize widgetSize(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::systemMedium:
        return FolderWidgetSize::medium;
    case WidgetFamily::systemLarge:
        return FolderWidgetSize::large;
    default:
        return FolderWidgetSize::small;
    }
}

Node FolderWidgetView::body() const
{
    if (!entry.folder)
        return WidgetEmptyView{}.body();
    const QUuid id = entry.folder->id;
    const bool showNames = entry.folder->showNames;
    return folderGrid(*entry.folder, [id, showNames](int index, const SlotConfig& slot, FolderWidgetSize size) {
        if (!LaunchURLBuilder::hasAppTarget(slot))
            return UnconfiguredSlotCell{slot, showNames, index}.body();
        return slotButton(slot, showNames, OpenSlotIntent(id, index, size).intentValue());
    });
}

Node ShortcutWidgetView::body() const
{
    if (!entry.folder)
        return WidgetEmptyView{}.body();
    const bool showNames = entry.folder->showNames;
    // Preview cells are plain: they have no buttons, and the target check is skipped, so the
    // sample shows no orange marks.
    if (entry.isPreview)
        return folderGrid(*entry.folder, [showNames](int, const SlotConfig& slot, FolderWidgetSize) {
            return StandardSlotCell{slot, showNames}.body();
        });
    // Copied because the cell callback can outlive this view.
    const ShortcutWidgetView view = *this;
    const QuilloModel folder = *entry.folder;
    return folderGrid(folder, [view, folder](int index, const SlotConfig& slot, FolderWidgetSize size) {
        return view.shortcutCell(index, slot, folder, size);
    });
}

Node ShortcutWidgetView::shortcutCell(int index, const SlotConfig& slot, const QuilloModel& folder,
                                      FolderWidgetSize size) const
{
    const SlotLaunchAction action = LaunchURLBuilder::action(slot, true);
    switch (action.kind) {
    case SlotLaunchAction::openApplication:
    case SlotLaunchAction::openURL:
        return slotButton(slot, folder.showNames, OpenSlotInBackgroundIntent(folder.id, index, size).intentValue());
    case SlotLaunchAction::systemShortcut: {
        const auto shortcuts = entry.configuration.orderedShortcuts();
        // The shortcut is matched by slot position. A position outside the list, or one with no
        // shortcut chosen, leaves the switch and ends as an unconfigured cell.
        if (index < 0 || index >= shortcuts.size() || !shortcuts[index])
            break;
        SlotConfig shown = slot;
        // The slot's own name and icon win, and the shortcut only fills gaps: a slot named "Mail"
        // keeps that name, an unnamed one takes the shortcut's title.
        if (shown.displayName.isEmpty())
            shown.displayName = shortcuts[index]->title;
        if (!shown.iconFileName && shown.symbolName == SlotConfig::placeholderSymbol)
            shown.symbolName = QStringLiteral("app.fill");
        return slotButton(shown, folder.showNames, WidgetKit::runSystemShortcutIntent(*shortcuts[index]));
    }
    case SlotLaunchAction::unconfigured:
        break;
    }
    return UnconfiguredSlotCell{slot, folder.showNames, index}.body();
}

Node UnconfiguredSlotCell::body() const
{
    // An empty slot still returns a node for its place in the grid, but accessibility skips it.
    if (slot.isEmpty())
        return Node(Clear{}).accessibilityHidden();
    const Node mark = Symbol{QStringLiteral("exclamationmark.circle.fill"), FontSize::caption, Weight::regular,
                             Style::fixed(systemOrange)};
    // Spoken positions count from 1, so index 0 is read out as position 1.
    return StandardSlotCell{slot, showNames}
        .body()
        .overlay(mark, Alignment::bottomTrailing)
        .accessibilityLabel(QStringLiteral("位置 %1，尚未设置打开目标，请在 App 中设置").arg(index + 1));
}

Node WidgetEmptyView::body() const
{
    const QString caption = AppGroup::isSharedContainerAvailable()
                                ? QStringLiteral("右键点组件 → 编辑小组件\n选择已保存的文件夹")
                                : QStringLiteral("打开 Quillo\n查看共享空间提示");
    return Node(VStack{HorizontalAlignment::center,
                       8,
                       {Symbol{QStringLiteral("folder.badge.gearshape"), FontSize::largeTitle},
                        Text{QStringLiteral("选择文件夹"), FontSize::headline, Weight::semibold},
                        Text{caption, FontSize::caption, Weight::regular, Style::secondary(), 1, Qt::AlignHCenter}}})
        .frameFilling()
        .padding(8);
}
