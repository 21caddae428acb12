/*
 * Turns a slot's address into a launch action and carries it out. destination() gives an error or
 * an action that open() can start through openApplication() or openURL(). A URL that names a
 * shortcut is run by m_shortcuts, any other goes to m_urls. Results known at once still reach the
 * completion through later(), after the call has returned to the event loop.
 */
#include "SlotLauncher.h"

#include "ApplicationWorkspace.h"
#include "CanonicalUuid.h"
#include "FolderWidgetSize.h"
#include "LaunchURLBuilder.h"
#include "SharedStore.h"
#include "ShortcutFolder.h"
#include "Shortcuts.h"
#include "URLOpener.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace {

constexpr int largestSlotIndex = FolderLayout::maximumSlotCount - 1;

FolderLayout layoutFor(const QuilloModel& folder, const std::optional<QString>& widgetSize)
{
    // A missing or unknown size falls back to the small layout.
    const auto size = widgetSize ? FolderWidgetSize::fromRawValue(*widgetSize) : std::nullopt;
    return size ? folder.layout(*size) : folder.smallLayout;
}

void later(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace

SlotLauncher::Destination SlotLauncher::destination(SharedStore& store, const QString& folderID, qint64 slotIndex,
                                                    const std::optional<QString>& widgetSize, SystemVersion system)
{
    const auto id = CanonicalUuid::parse(folderID);
    // A malformed address is invalidPosition; a well-formed one that leads to nothing usable is
    // cannotOpen.
    if (!id || slotIndex < 0 || slotIndex > largestSlotIndex)
        return SlotOpenError::invalidPosition;
    const auto folder = store.folder(*id);
    if (!folder)
        return SlotOpenError::cannotOpen;
    // The smaller count wins. With four places in the layout and six stored slots, index 4 is
    // refused although a slot is there; with fewer stored slots, at() below stays in range.
    const qsizetype visible = std::min<qsizetype>(layoutFor(*folder, widgetSize).slotCount(), folder->slots.size());
    if (slotIndex >= visible)
        return SlotOpenError::cannotOpen;
    const bool supportsSystemShortcuts = system.isAtLeast(27);
    const SlotLaunchAction action = LaunchURLBuilder::action(folder->slots.at(slotIndex), supportsSystemShortcuts);
    // The background launch relies on this: it treats an action that is not openApplication as a
    // URL.
    if (action.kind != SlotLaunchAction::openApplication && action.kind != SlotLaunchAction::openURL)
        return SlotOpenError::cannotOpen;
    return action;
}

void SlotLauncher::open(const SlotLaunchAction& action, std::function<void(bool launched)> completion)
{
    switch (action.kind) {
    case SlotLaunchAction::openURL:
        openURL(action.url, std::move(completion));
        return;
    case SlotLaunchAction::openApplication: {
        const bool accepted = openApplication(action.bundleIdentifier) == ApplicationOpenResult::accepted;
        later([completion = std::move(completion), accepted] { completion(accepted); });
        return;
    }
    // destination() does not return these kinds; a caller that passes one in gets false.
    case SlotLaunchAction::systemShortcut:
    case SlotLaunchAction::unconfigured:
        break;
    }
    later([completion = std::move(completion)] { completion(false); });
}

void SlotLauncher::openURL(const QString& url, std::function<void(bool opened)> completion)
{
    const auto shortcut = ShortcutFolder::nameInURL(url);
    if (!shortcut) {
        m_urls.open(url, std::move(completion));
        return;
    }
    const bool started = m_shortcuts.run(*shortcut);
    later([completion = std::move(completion), started] { completion(started); });
}

SlotLauncher::ApplicationOpenResult SlotLauncher::openApplication(const QString& bundleIdentifier)
{
    // An identifier that cannot be normalized is rejected without asking the workspace.
    const auto id = LaunchURLBuilder::normalizedApplicationIdentifier(bundleIdentifier);
    if (!id)
        return ApplicationOpenResult::rejected;
    return m_workspace.openApplication(*id) == ApplicationWorkspace::Result::accepted ? ApplicationOpenResult::accepted
                                                                                      : ApplicationOpenResult::rejected;
}

void SlotLauncher::record(const QString& stage, bool startedInBackground, bool usedForegroundFallback) const
{
    // Without a recorder the stages are dropped and the launch goes on.
    if (m_recorder)
        m_recorder(stage, startedInBackground, usedForegroundFallback);
}
