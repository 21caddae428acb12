#pragma once

#include "RawValue.h"
#include "SlotLaunchAction.h"
#include "SlotOpenError.h"
#include "SystemVersion.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

class ApplicationWorkspace;
class SharedStore;
class Shortcuts;
class URLOpener;

// Turns a slot's address into a launch action and performs it, through the
// URL opener, the workspace and the shortcuts it is given, as the system
// version it is given has it. Every operation runs on the main thread.
class SlotLauncher {
public:
    // How opening an application went. notAppHome only marks, in the
    // diagnostic stages, a URL that is not a known application's home URL;
    // unavailable (no desktop to launch on) keeps its stage name for the
    // diagnostic file's readers, though this desktop always has one.
    enum class ApplicationOpenResult { notAppHome, unavailable, rejected, accepted };

    // What a slot address opens, or why it opens nothing.
    using Destination = std::variant<SlotLaunchAction, SlotOpenError>;

    // Where the stages of a launch from the background are recorded.
    using Recorder = std::function<void(const QString& stage, bool startedInBackground, bool usedForegroundFallback)>;

    SlotLauncher(URLOpener& urls, ApplicationWorkspace& workspace, Shortcuts& shortcuts, SystemVersion system,
                 Recorder recorder)
        : m_urls(urls), m_workspace(workspace), m_shortcuts(shortcuts), m_system(system),
          m_recorder(std::move(recorder))
    {
    }

    // Reads the folder from the store's folders file and resolves the slot the
    // widget size shows at that index, as `system` has it: openApplication or
    // openURL, else an error.
    [[nodiscard]] static Destination destination(SharedStore& store, const QString& folderID, qint64 slotIndex,
                                                 const std::optional<QString>& widgetSize, SystemVersion system);
    // The same on this launcher's system.
    [[nodiscard]] Destination destination(SharedStore& store, const QString& folderID, qint64 slotIndex,
                                          const std::optional<QString>& widgetSize) const
    {
        return destination(store, folderID, slotIndex, widgetSize, m_system);
    }

    // Performs the action without diagnostics or fallback; `completion` gets
    // whether it launched, exactly once and later, on the main thread.
    void open(const SlotLaunchAction& action, std::function<void(bool launched)> completion);

    // Opens a URL: runs a "shortcuts://run-shortcut" URL's shortcut itself,
    // hands any other to the URL opener. `completion` as for open().
    void openURL(const QString& url, std::function<void(bool opened)> completion);

    // Normalises the identifier (rejected when it does not pass), then asks the
    // workspace: rejected or accepted.
    [[nodiscard]] ApplicationOpenResult openApplication(const QString& bundleIdentifier);

    [[nodiscard]] SystemVersion system() const { return m_system; }

    // Hands a stage of a launch to the recorder; never fails.
    void record(const QString& stage, bool startedInBackground, bool usedForegroundFallback) const;

private:
    URLOpener& m_urls;
    ApplicationWorkspace& m_workspace;
    Shortcuts& m_shortcuts;
    SystemVersion m_system;
    Recorder m_recorder;
};

template <> struct RawValueNames<SlotLauncher::ApplicationOpenResult> {
    static constexpr std::array<const char*, 4> names{"notAppHome", "unavailable", "rejected", "accepted"};
};
