/*
 * Carries out open-slot intents on the main thread: the launcher resolves the address to an
 * action, the action is performed and the completion gets the result. The foreground intent leaves
 * the action to SlotLauncher::open(). The background intent records its stages and starts an
 * application directly, or passes a URL to openURL(), which may go on to openInForeground(). A
 * shared URLLaunch carries the URL, the starting mode and the completion through those callbacks.
 */
#include "OpenSlotIntents.h"

#include "IntentSystemContext.h"
#include "LaunchURLBuilder.h"
#include "SlotLauncher.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

using ApplicationOpenResult = SlotLauncher::ApplicationOpenResult;

namespace {

// Queued even when the caller is already on the main thread, so perform() returns before the work
// starts. It needs the application object and its running event loop.
void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

QString workspaceStage(ApplicationOpenResult result)
{
    return QStringLiteral("workspace-") + rawValue(result);
}

std::optional<OpenSlotIntents::Failure> failure(SlotOpenError error)
{
    return OpenSlotIntents::Failure{error};
}

// One background launch of a URL target: every record carries the mode
// it started in, and the completion is called once at the end.
struct URLLaunch {
    QString url;
    bool startedInBackground;
    // The context and the launcher are references and must live until the completion has run. The
    // struct itself lives as long as a pending callback holds its shared pointer.
    IntentSystemContext& context;
    SlotLauncher& launcher;
    OpenSlotIntents::Completion completion;

    void record(const QString& stage, bool usedForegroundFallback = false) const
    {
        launcher.record(stage, startedInBackground, usedForegroundFallback);
    }
    void finish(std::optional<OpenSlotIntents::Failure> result) const { completion(std::move(result)); }
};

// An error from continuing is passed on as its own text, with no stage recorded. Otherwise the URL
// is opened directly, without trying the application route again.
void openInForeground(const std::shared_ptr<URLLaunch>& launch)
{
    launch->context.continueInForeground([launch](std::optional<QString> error) {
        if (error) {
            launch->finish(OpenSlotIntents::Failure{*error});
            return;
        }
        launch->launcher.openURL(launch->url, [launch](bool opened) {
            launch->record(opened ? QStringLiteral("fallbackOpened") : QStringLiteral("fallbackFailed"), true);
            launch->finish(opened ? std::nullopt : failure(SlotOpenError::cannotOpen));
        });
    });
}

void openURL(const std::shared_ptr<URLLaunch>& launch)
{
    // A URL that stands for an application is tried as one first. Acceptance ends the launch, so
    // the URL is not opened as well; a refusal falls through to the URL. Either way one workspace
    // stage is recorded.
    if (const auto id = LaunchURLBuilder::applicationIdentifier(launch->url)) {
        const ApplicationOpenResult result = launch->launcher.openApplication(*id);
        launch->record(workspaceStage(result));
        if (result == ApplicationOpenResult::accepted) {
            launch->finish(std::nullopt);
            return;
        }
    } else {
        launch->record(workspaceStage(ApplicationOpenResult::notAppHome));
    }
    launch->launcher.openURL(launch->url, [launch](bool opened) {
        if (opened) {
            launch->record(QStringLiteral("opened"));
            launch->finish(std::nullopt);
            return;
        }
        launch->record(QStringLiteral("backgroundOpenRejected"));
        if (!launch->context.canContinueInForeground()) {
            launch->finish(failure(SlotOpenError::cannotOpen));
            return;
        }
        openInForeground(launch);
    });
}

void performInBackground(SharedStore& store, const SlotAddress& address, IntentSystemContext& context,
                         SlotLauncher& launcher, OpenSlotIntents::Completion completion)
{
    // Read once before anything is opened, so the fallback's records still carry the mode the
    // launch started in.
    const bool startedInBackground = context.isBackground();
    // Recorded before the slot is looked up: a launch that fails there has this stage alone.
    launcher.record(QStringLiteral("started"), startedInBackground, false);
    const auto destination = launcher.destination(store, address.folderID, address.slotIndex, address.widgetSize);
    if (const auto* error = std::get_if<SlotOpenError>(&destination)) {
        completion(failure(*error));
        return;
    }
    const SlotLaunchAction& action = std::get<SlotLaunchAction>(destination);
    // An application has no URL to fall back on, so a refusal ends the launch without a try in the
    // foreground.
    if (action.kind == SlotLaunchAction::openApplication) {
        const ApplicationOpenResult result = launcher.openApplication(action.bundleIdentifier);
        launcher.record(workspaceStage(result), startedInBackground, false);
        completion(result == ApplicationOpenResult::accepted ? std::nullopt : failure(SlotOpenError::cannotOpen));
        return;
    }
    // The URL is copied because the action belongs to a local variable that is gone when the
    // callbacks run.
    openURL(std::make_shared<URLLaunch>(
        URLLaunch{action.url, startedInBackground, context, launcher, std::move(completion)}));
}

} // namespace

QString OpenSlotIntents::Failure::description() const
{
    if (const auto* fixed = std::get_if<SlotOpenError>(&error))
        return ::description(*fixed);
    return std::get<QString>(error);
}

void OpenSlotIntents::perform(SharedStore& store, const OpenSlotIntent& intent, SlotLauncher& launcher,
                              Completion completion)
{
    // The address is taken from the intent before queueing, so the intent need not outlive this
    // call. The slot is looked up only when the work runs.
    onMainThread([&store, address = SlotAddress(intent), &launcher, completion = std::move(completion)] {
        const auto destination = launcher.destination(store, address.folderID, address.slotIndex, address.widgetSize);
        if (const auto* error = std::get_if<SlotOpenError>(&destination)) {
            completion(failure(*error));
            return;
        }
        launcher.open(std::get<SlotLaunchAction>(destination), [completion](bool launched) {
            completion(launched ? std::nullopt : failure(SlotOpenError::cannotOpen));
        });
    });
}

void OpenSlotIntents::perform(SharedStore& store, const OpenSlotInBackgroundIntent& intent,
                              IntentSystemContext& context, SlotLauncher& launcher, Completion completion)
{
    onMainThread([&store, address = SlotAddress(intent), &context, &launcher, completion = std::move(completion)] {
        performInBackground(store, address, context, launcher, completion);
    });
}
