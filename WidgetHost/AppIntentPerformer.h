#pragma once

#include "AppIntentChannel.h"
#include "IntentPerformer.h"

#include <memory>

// Performs the intents whose type runs in the app by asking the app process
// (started when it is not running: in the background for intents that start
// there), and hands every other intent to `others`.
class AppIntentPerformer : public IntentPerformer {
public:
    AppIntentPerformer(std::unique_ptr<AppIntentClient> app, std::unique_ptr<IntentPerformer> others);

    void perform(const IntentValue& intent, std::function<void(WidgetKit::IntentOutcome)> done) override;

    // The request an intent of the app becomes: background when its type
    // may start there, continuing in the foreground when it may.
    [[nodiscard]] static AppIntentChannel::Request request(const IntentValue& intent);

private:
    std::unique_ptr<AppIntentClient> m_app;
    std::unique_ptr<IntentPerformer> m_others;
};
