#pragma once

#include "RawValue.h"
#include "SlotLaunchAction.h"
#include "SlotOpenError.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

class ApplicationWorkspace;
class SharedStore;
class URLOpener;

// Turns a slot's address into a launch action and performs it, through the
// URL opener and the workspace it is given. Every operation runs on the
// main thread.
class SlotLauncher {
public:
    // How opening an application went. notAppHome only marks, in the
    // diagnostic stages, a URL that is not a known application's home URL.
    enum class ApplicationOpenResult { notAppHome, unavailable, rejected, accepted };

    // What a slot address opens, or why it opens nothing.
    using Destination = std::variant<SlotLaunchAction, SlotOpenError>;

    SlotLauncher(URLOpener& urls, ApplicationWorkspace& workspace) : m_urls(urls), m_workspace(workspace) {}

    // Reads the folder from the store's folders file and resolves the slot the
    // widget size shows at that index: openApplication or openURL, else an error.
    [[nodiscard]] static Destination destination(SharedStore& store, const QString& folderID, qint64 slotIndex,
                                                 const std::optional<QString>& widgetSize);

    // Performs the action without diagnostics or fallback; `completion` gets
    // whether it launched, exactly once and later, on the main thread.
    void open(const SlotLaunchAction& action, std::function<void(bool launched)> completion);

    // Opens a URL: runs a "shortcuts://run-shortcut" URL's shortcut itself,
    // hands any other to the URL opener. `completion` as for open().
    void openURL(const QString& url, std::function<void(bool opened)> completion);

    // Normalises the identifier (rejected when it does not pass), then asks the
    // workspace: unavailable, rejected or accepted.
    [[nodiscard]] ApplicationOpenResult openApplication(const QString& bundleIdentifier);

    // Appends an event to the launch diagnostic file; never fails.
    static void record(const QString& stage, bool startedInBackground, bool usedForegroundFallback);

private:
    URLOpener& m_urls;
    ApplicationWorkspace& m_workspace;
};

template <> struct RawValueNames<SlotLauncher::ApplicationOpenResult> {
    static constexpr std::array<const char*, 4> names{"notAppHome", "unavailable", "rejected", "accepted"};
};
