#pragma once

#include "IntentValue.h"
#include "WidgetKit.h"

#include <functional>

// Where the intent of a tapped widget button is performed. Every tap goes
// through this one interface, so the place can change without the windows
// knowing.
class IntentPerformer {
public:
    virtual ~IntentPerformer() = default;
    // Performs the intent; `done` receives, on the main thread, the
    // description of the error to show, if any.
    virtual void perform(const IntentValue& intent, std::function<void(WidgetKit::IntentOutcome)> done) = 0;
};

// Runs system shortcuts itself, opens the widgets' links in the app and
// hands every other intent to the plug-in.
class ExtensionIntentPerformer : public IntentPerformer {
public:
    using ShortcutRunner = std::function<bool(const QString& shortcutIdentifier)>;
    // Opens a link in the app; the error to show, if any.
    using LinkOpener = std::function<WidgetKit::IntentOutcome(const QString& url)>;
    explicit ExtensionIntentPerformer(WidgetKit::WidgetExtension& extension, ShortcutRunner runShortcut = {},
                                      LinkOpener openLink = {});

    void perform(const IntentValue& intent, std::function<void(WidgetKit::IntentOutcome)> done) override;

private:
    WidgetKit::WidgetExtension& m_extension;
    ShortcutRunner m_runShortcut;
    LinkOpener m_openLink;
};
