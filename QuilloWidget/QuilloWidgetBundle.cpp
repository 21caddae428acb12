/*
 * Describes the two versions of the folder widget and builds their content. Both descriptions come
 * from folderWidget() and differ only in kind, text and configuration parameters. Both views pass
 * through onClearBackground(). body() picks which of the two is offered.
 */
#include "QuilloWidgetBundle.h"

#include "GridShortcutIntent.h"
#include "SelectFolderIntent.h"
#include "SystemVersion.h"
#include "WidgetViews.h"

namespace {

// Holds what the two widgets share: the display name, the three sizes and the flags.
WidgetKit::WidgetDescription folderWidget(const char* kind, const QString& description,
                                          WidgetKit::ConfigurationIntentDescription configuration)
{
    using Content::WidgetFamily;
    return {QLatin1String(kind),
            QStringLiteral("文件夹"),
            description,
            {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge},
            true,
            true,
            std::move(configuration)};
}

// The container background is clear: nothing is drawn behind the view.
Content::Node onClearBackground(Content::Node view)
{
    // Fills the widget's frame and centres the view in it, adding no background node.
    return view.frameFilling(Content::Alignment::center);
}

} // namespace

WidgetKit::WidgetDescription QuilloWidget::description()
{
    return folderWidget(kind, QStringLiteral("选择保存的文件夹，打开目标、图标与排布统一在 App 内设置。"),
                        SelectFolderIntent::description());
}

Content::Node QuilloWidget::content(const FolderEntry& entry)
{
    return onClearBackground(FolderWidgetView{entry}.body());
}

WidgetKit::WidgetDescription QuilloWidget27::description()
{
    return folderWidget(kind, QStringLiteral("打开目标、图标与排布统一在 App 内设置，保存后同步到组件。"),
                        GridShortcutIntent::description());
}

Content::Node QuilloWidget27::content(const ShortcutEntry& entry)
{
    return onClearBackground(ShortcutWidgetView{entry}.body());
}

QList<WidgetKit::WidgetDescription> QuilloWidgetBundle::body()
{
    // Exactly one kind is declared at a time, and the extension answers requests only for that
    // kind. On version 26 it is "QuilloWidget"; from 27.0.0 it is "QuilloWidget27".
    if (SystemVersion::current().isAtLeast(27, 0, 0))
        return {QuilloWidget27::description()};
    return {QuilloWidget::description()};
}
