#pragma once

#include "Shortcuts.h"

// The shortcuts of the person's shortcut folder (ShortcutFolder).
class DesktopShortcuts final : public Shortcuts {
public:
    [[nodiscard]] QString directory() const override;
    [[nodiscard]] QStringList names() const override;
    [[nodiscard]] std::optional<QString> file(const QString& name) const override;
    [[nodiscard]] bool run(const QString& name) override;
};
