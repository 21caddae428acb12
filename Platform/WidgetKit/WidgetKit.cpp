/*
 * Maps widget families to sizes and names and back, and packs shortcuts and links into intents
 * that can be unpacked again. The three family lookups scan one constant table, so a family added
 * there is known to all of them. Each intent builder has a reader that relies on the same type
 * name and parameter keys, and answers nullopt for an intent of another type.
 */
#include "WidgetKit.h"

#include <array>
#include <utility>

namespace WidgetKit {

namespace {

struct FamilyInfo {
    WidgetFamily family;
    const char* name;
    QSizeF size;
};

const std::array<FamilyInfo, 5>& families()
{
    static const std::array<FamilyInfo, 5> table{{
        {WidgetFamily::systemSmall, "small", {170, 170}},
        {WidgetFamily::systemMedium, "medium", {364, 170}},
        {WidgetFamily::systemLarge, "large", {364, 382}},
        {WidgetFamily::systemExtraLarge, "extraLarge", {715, 382}},
        {WidgetFamily::accessoryCircular, "accessoryCircular", {72, 72}},
    }};
    return table;
}

} // namespace

QSizeF displaySize(WidgetFamily family)
{
    for (const FamilyInfo& info : families())
        if (info.family == family)
            return info.size;
    // A default QSizeF is invalid (-1 by -1), not zero.
    return {};
}

QString familyName(WidgetFamily family)
{
    for (const FamilyInfo& info : families())
        if (info.family == family)
            return QLatin1String(info.name);
    return {};
}

std::optional<WidgetFamily> familyNamed(const QString& name)
{
    // The match is exact: "small" is found, "Small" is not.
    for (const FamilyInfo& info : families())
        if (name == QLatin1String(info.name))
            return info.family;
    return std::nullopt;
}

IntentValue runSystemShortcutIntent(const SystemShortcut& shortcut)
{
    return {QLatin1String(runSystemShortcutIntentType),
            {{QStringLiteral("shortcut"), shortcut.identifier}, {QStringLiteral("title"), shortcut.title}}};
}

std::optional<SystemShortcut> runSystemShortcut(const IntentValue& intent)
{
    const QVariant identifier = intent.parameters.value(QStringLiteral("shortcut"));
    // A missing identifier is an invalid QVariant, so it fails this test too; a number is refused,
    // not converted to text.
    if (intent.type != QLatin1String(runSystemShortcutIntentType) || identifier.typeId() != QMetaType::QString)
        return std::nullopt;
    // The title is optional: without one it becomes an empty string.
    return SystemShortcut{identifier.toString(), intent.parameters.value(QStringLiteral("title")).toString()};
}

IntentValue openURLIntent(const QString& url)
{
    return {QLatin1String(openURLIntentType), {{QStringLiteral("url"), url}}};
}

std::optional<QString> openURL(const IntentValue& intent)
{
    const QVariant url = intent.parameters.value(QStringLiteral("url"));
    if (intent.type != QLatin1String(openURLIntentType) || url.typeId() != QMetaType::QString)
        return std::nullopt;
    // The text comes back as stored, neither parsed nor normalised.
    return url.toString();
}

} // namespace WidgetKit
