/*
 * Tries an intent as a system shortcut, then as a link, and otherwise gives it to the extension.
 * `done` is called before perform() returns, on the calling thread, with nullopt for success.
 */
#include "IntentPerformer.h"

#include "DesktopApplications.h"

// An empty runShortcut falls back to DesktopApplications::launch, while an empty openLink stays
// empty and sends links to the extension.
ExtensionIntentPerformer::ExtensionIntentPerformer(WidgetKit::WidgetExtension& extension, ShortcutRunner runShortcut,
                                                   LinkOpener openLink)
    : m_extension(extension),
      m_runShortcut(runShortcut ? std::move(runShortcut) : ShortcutRunner(DesktopApplications::launch)),
      m_openLink(std::move(openLink))
{
}

void ExtensionIntentPerformer::perform(const IntentValue& intent, std::function<void(WidgetKit::IntentOutcome)> done)
{
    if (const auto shortcut = WidgetKit::runSystemShortcut(intent)) {
        if (m_runShortcut(shortcut->identifier))
            done(std::nullopt);
        else
            done(QStringLiteral("无法打开“%1”。")
                     .arg(shortcut->title.isEmpty() ? shortcut->identifier : shortcut->title));
        return;
    }
    if (const auto url = WidgetKit::openURL(intent); url && m_openLink)
        return done(m_openLink(*url));
    done(m_extension.perform(intent));
}
