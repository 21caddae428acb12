#pragma once

#include "WidgetKit.h"

#include <QJsonObject>
#include <QMap>
#include <QPoint>
#include <QString>

#include <optional>

// One widget the person placed on the desktop: which widget of the bundle,
// in which family, where, and what was chosen in its configuration.
struct PlacedWidget {
    QString id; // a UUID, fixed when the widget is placed
    QString kind;
    WidgetKit::WidgetFamily family = WidgetKit::WidgetFamily::systemSmall;
    QPoint position; // of the window's top-left corner, on its screen
    WidgetKit::Configuration configuration;
    // The screen it was placed on (QScreen::name()); empty in files of
    // hosts that kept desktop positions, whose positions are on the desktop.
    QString screen;
    bool textShadow = true; // behind names and symbols on the bare desktop
    // Where it stands, by screen name, while its own screen is gone; these
    // never replace `position`, so it goes back when its screen returns.
    QMap<QString, QPoint> standIns;

    // A new widget with a fresh id.
    [[nodiscard]] static PlacedWidget make(QString kind, WidgetKit::WidgetFamily family, QPoint position);

    [[nodiscard]] QJsonObject toJson() const;
    // Nothing when a field is missing or of the wrong type.
    [[nodiscard]] static std::optional<PlacedWidget> fromJson(const QJsonObject& object);

    friend bool operator==(const PlacedWidget&, const PlacedWidget&) = default;
};
