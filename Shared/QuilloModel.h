#pragma once

#include "Clock.h"
#include "FolderLayout.h"
#include "FolderThemePreference.h"
#include "FolderWidgetSize.h"
#include "SlotConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One folder: a named grid of slots with one layout per widget size and its
// appearance settings. Stores what it is given; nothing here is clamped.
struct QuilloModel {
    static constexpr double defaultIconScale = 1.0;
    static constexpr double defaultSpacing = 10.0;
    static constexpr double defaultWidgetMargin = 12.0;
    static constexpr double defaultIconCornerRatio = 0.24;

    QUuid id;
    QString name;
    FolderLayout smallLayout = FolderLayout::grid3x3;
    FolderLayout mediumLayout = FolderLayout::grid7x3;
    FolderLayout largeLayout = FolderLayout::grid6x6;
    QList<SlotConfig> slots;
    bool showNames = true;
    double iconScale = defaultIconScale;
    double spacing = defaultSpacing;
    double widgetMargin = defaultWidgetMargin;
    double iconCornerRatio = defaultIconCornerRatio;
    FolderThemePreference theme = FolderThemePreference::followSystem;
    bool isDemo = false;
    QDateTime createdAt;
    QDateTime updatedAt;

    // A new folder with the given name as is, 36 blank slots, names hidden,
    // created at `now`.
    [[nodiscard]] static QuilloModel blank(const QString& name, const QDateTime& now = Clock::now());

    // Keeps at most 64 slots and pads with blank slots up to the largest
    // layout's slot count. Never drops slots a smaller layout hides.
    void normalize();
    // Sets the size's layout when the size allows it; otherwise does nothing.
    void setLayout(FolderLayout layout, FolderWidgetSize size);
    [[nodiscard]] FolderLayout layout(FolderWidgetSize size) const;
    // The largest slot count of the three layouts.
    [[nodiscard]] int requiredSlotCount() const;
    [[nodiscard]] int configuredSlotCount() const;

    friend bool operator==(const QuilloModel&, const QuilloModel&) = default;
};
