#include "PlacedWidget.h"

#include <QJsonValue>
#include <QUuid>

namespace {

using WidgetKit::EntityValue;
using WidgetKit::ParameterValue;
using WidgetKit::SystemShortcut;

// These strings are part of the stored format; with another spelling, values already stored would
// no longer be read.
const QString standInsKey = QStringLiteral("standIns");
const QString entityType = QStringLiteral("entity");
const QString shortcutType = QStringLiteral("systemShortcut");

QJsonObject valueToJson(const QString& type, const QString& identifier, const QString& title)
{
    return {
        {QStringLiteral("type"), type}, {QStringLiteral("identifier"), identifier}, {QStringLiteral("title"), title}};
}

// Only entities and shortcuts have a stored form. For other values it returns nullopt, and
// toJson() then leaves the parameter out.
std::optional<QJsonObject> parameterToJson(const ParameterValue& value)
{
    if (const auto* entity = std::get_if<EntityValue>(&value))
        return valueToJson(entityType, entity->identifier, entity->title);
    if (const auto* shortcut = std::get_if<SystemShortcut>(&value))
        return valueToJson(shortcutType, shortcut->identifier, shortcut->title);
    return std::nullopt;
}

// The counterpart of parameterToJson(). A value that is not an object turns into an empty one here
// and fails the string check, and an unknown type is refused as well.
std::optional<ParameterValue> parameterFromJson(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue type = object.value(QStringLiteral("type"));
    const QJsonValue identifier = object.value(QStringLiteral("identifier"));
    const QJsonValue title = object.value(QStringLiteral("title"));
    if (!identifier.isString() || !title.isString())
        return std::nullopt;
    if (type == entityType)
        return EntityValue{identifier.toString(), title.toString()};
    if (type == shortcutType)
        return SystemShortcut{identifier.toString(), title.toString()};
    return std::nullopt;
}

// Each key maps to its point, so "A" at (10, 20) becomes {"A": {"x": 10, "y": 20}}.
QJsonObject standInsToJson(const QMap<QString, QPoint>& standIns)
{
    QJsonObject object;
    for (auto it = standIns.begin(); it != standIns.end(); ++it)
        object.insert(it.key(), QJsonObject{{QStringLiteral("x"), it->x()}, {QStringLiteral("y"), it->y()}});
    return object;
}

// Tells absent from malformed: a missing key gives an empty map, while nullopt means the data is
// there but wrong. A JSON null counts as wrong, because it is neither undefined nor an object.
std::optional<QMap<QString, QPoint>> standInsFromJson(const QJsonValue& json)
{
    if (json.isUndefined())
        return QMap<QString, QPoint>();
    if (!json.isObject())
        return std::nullopt;
    QMap<QString, QPoint> standIns;
    const QJsonObject object = json.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An entry that is not an object yields undefined for both coordinates and so fails the
        // number check below.
        const QJsonValue x = it->toObject().value(QStringLiteral("x"));
        const QJsonValue y = it->toObject().value(QStringLiteral("y"));
        if (!x.isDouble() || !y.isDouble())
            return std::nullopt;
        standIns.insert(it.key(), QPoint(x.toInt(), y.toInt()));
    }
    return standIns;
}

} // namespace

PlacedWidget PlacedWidget::make(QString kind, WidgetKit::WidgetFamily family, QPoint position)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
            std::move(kind),
            family,
            position,
            {},
            {},
            true,
            {}};
}

// The configuration object is written even when it has no values, because fromJson() refuses a
// widget without one.
QJsonObject PlacedWidget::toJson() const
{
    QJsonObject values;
    for (auto it = configuration.begin(); it != configuration.end(); ++it)
        if (const auto value = parameterToJson(it.value()))
            values.insert(it.key(), *value);
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("family"), WidgetKit::familyName(family)},
                       {QStringLiteral("x"), position.x()},
                       {QStringLiteral("y"), position.y()},
                       {QStringLiteral("configuration"), values},
                       {QStringLiteral("textShadow"), textShadow}};
    if (!screen.isEmpty())
        object.insert(QStringLiteral("screen"), screen);
    if (!standIns.isEmpty())
        object.insert(standInsKey, standInsToJson(standIns));
    return object;
}

std::optional<PlacedWidget> PlacedWidget::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const auto family = WidgetKit::familyNamed(object.value(QStringLiteral("family")).toString());
    const QJsonValue x = object.value(QStringLiteral("x"));
    const QJsonValue y = object.value(QStringLiteral("y"));
    const QJsonValue values = object.value(QStringLiteral("configuration"));
    // These are newer than the file's version and may be missing.
    const QJsonValue screen = object.value(QStringLiteral("screen"));
    const QJsonValue shadow = object.value(QStringLiteral("textShadow"));
    const auto standIns = standInsFromJson(object.value(standInsKey));
    // The older fields must be present with the right type. The newer ones may be absent, but when
    // present they must have the right type too.
    if (!id.isString() || !kind.isString() || !family || !x.isDouble() || !y.isDouble() || !values.isObject() ||
        !(screen.isUndefined() || screen.isString()) || !(shadow.isUndefined() || shadow.isBool()) || !standIns)
        return std::nullopt;
    // A missing screen becomes an empty string and a missing text shadow counts as on, the same
    // values make() starts with.
    PlacedWidget widget{id.toString(),     kind.toString(),     *family,  QPoint(x.toInt(), y.toInt()), {},
                        screen.toString(), shadow.toBool(true), *standIns};
    const QJsonObject valuesObject = values.toObject();
    for (auto it = valuesObject.begin(); it != valuesObject.end(); ++it) {
        const auto value = parameterFromJson(it.value());
        // One unreadable parameter rejects the whole widget, so a configuration is never restored
        // with some of its values silently gone.
        if (!value)
            return std::nullopt;
        widget.configuration.insert(it.key(), *value);
    }
    return widget;
}
