#pragma once

#include "OpenSlotIntent.h"
#include "SlotOpenError.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

class IntentSystemContext;
class SharedStore;
class SlotLauncher;

// The app's side of the open-slot intents: it launches the slot's target
// through the launcher it is given, which outlives the completion.
namespace OpenSlotIntents {

// Why a perform failed: one of the fixed errors, or the platform's own
// error (from continuing in the foreground), passed on unchanged.
struct Failure {
    std::variant<SlotOpenError, QString> error;

    // The text the person reads.
    [[nodiscard]] QString description() const;
    friend bool operator==(const Failure&, const Failure&) = default;
};

// Gets nothing on success. Runs exactly once, later, on the main thread.
using Completion = std::function<void(std::optional<Failure> failure)>;

// Opens the slot the intent addresses (the app is already in front), as the
// store's folders file has it. `store` must outlive the completion.
void perform(SharedStore& store, const OpenSlotIntent& intent, SlotLauncher& launcher, Completion completion);

// Opens the slot from the background, recording each stage in the launch
// diagnostic file; a URL the system refuses there is tried once more after
// continuing in the foreground, when `context` allows it. `context` must
// outlive the completion, as must `store`.
void perform(SharedStore& store, const OpenSlotInBackgroundIntent& intent, IntentSystemContext& context,
             SlotLauncher& launcher, Completion completion);

} // namespace OpenSlotIntents
