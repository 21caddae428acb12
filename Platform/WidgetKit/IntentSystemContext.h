#pragma once

#include <QString>

#include <functional>
#include <optional>

// What an intent being performed learns from the system that runs it: the
// mode it runs in now, and whether (and how) it may continue in the
// foreground. The widget host's request to the app supplies it.
class IntentSystemContext {
public:
    virtual ~IntentSystemContext() = default;

    [[nodiscard]] virtual bool isBackground() const = 0;
    [[nodiscard]] virtual bool canContinueInForeground() const = 0;
    // Brings the app forward without asking the person; `done` gets nothing
    // once it is in the foreground, or the error's description when the
    // system or the person declined. Called once, later, on the calling thread.
    virtual void continueInForeground(std::function<void(std::optional<QString> error)> done) = 0;
};
