#pragma once

#include "WidgetKit.h"

#include <QJsonObject>
#include <QPoint>
#include <QString>

#include <optional>

// One widget the person placed on the desktop: which widget of the bundle,
// in which family, where, and what was chosen in its configuration.
struct PlacedWidget {
    QString id; // a UUID, fixed when the widget is placed
    QString kind;
    WidgetKit::WidgetFamily family = WidgetKit::WidgetFamily::systemSmall;
    QPoint position; // of the window's top-left corner on the desktop
    WidgetKit::Configuration configuration;

    // A new widget with a fresh id.
    [[nodiscard]] static PlacedWidget make(QString kind, WidgetKit::WidgetFamily family, QPoint position);

    [[nodiscard]] QJsonObject toJson() const;
    // Nothing when a field is missing or of the wrong type.
    [[nodiscard]] static std::optional<PlacedWidget> fromJson(const QJsonObject& object);

    friend bool operator==(const PlacedWidget&, const PlacedWidget&) = default;
};
