#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The person's shortcuts, as the app, the tool and the launcher reach them:
// DesktopShortcuts is the desktop's folder of them; tests have fakes.
class Shortcuts {
public:
    virtual ~Shortcuts() = default;

    // Where they are, for the person to read.
    [[nodiscard]] virtual QString directory() const = 0;
    // Their names, sorted, each once.
    [[nodiscard]] virtual QStringList names() const = 0;
    // The file run() would start; nothing when there is no such shortcut.
    [[nodiscard]] virtual std::optional<QString> file(const QString& name) const = 0;
    // Starts it; false when there is no such shortcut or it does not start.
    [[nodiscard]] virtual bool run(const QString& name) = 0;
};
