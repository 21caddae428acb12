#pragma once

#include "AppIntentChannel.h"

#include <functional>
#include <optional>

class SharedStore;
class SlotLauncher;

// The app's side of the intents that the widget host hands over: each
// request becomes the open-slot intent it names, performed in this process,
// through the launcher, and the reply is the text the person reads when it
// fails.
namespace AppIntentService {

// Brings the app in front of the person; `done` gets the error's text when
// that was declined.
using BringForward = std::function<void(std::function<void(std::optional<QString> error)> done)>;

// The slots are read from `store`, which outlives the reply.
void perform(SharedStore& store, const AppIntentChannel::Request& request, SlotLauncher& launcher,
             const BringForward& bringForward,
             std::function<void(AppIntentChannel::Reply)> reply);

} // namespace AppIntentService
