#pragma once

#include "SlotLaunchKind.h"
#include "SlotLaunchSource.h"

#include <QString>
#include <QUuid>

#include <optional>

// One cell of a folder.
struct SlotConfig {
    // The symbol name that means "no icon chosen".
    static inline const QString placeholderSymbol = QStringLiteral("square.dashed");

    QUuid id;
    QString displayName;
    QString symbolName;
    std::optional<QString> iconFileName;
    SlotLaunchKind launchKind = SlotLaunchKind::none;
    QString launchValue;
    SlotLaunchSource launchSource = SlotLaunchSource::app;
    std::optional<QString> applicationName;

    // A new slot with a new random id, no name, no icon and no target.
    [[nodiscard]] static SlotConfig blank();

    // No name, no imported icon, no target kind and the placeholder symbol;
    // the launch value, source and application name do not count.
    [[nodiscard]] bool isEmpty() const;

    // Opens the application `identifier`, named and drawn as it: its name
    // becomes the slot's, and its icon replaces an imported one (the
    // application symbol until its own is imported).
    void openApplication(const QString& identifier, const QString& name);

    friend bool operator==(const SlotConfig&, const SlotConfig&) = default;
};
