/*
 * Routes each intent by its type's modes: those that run in the app go to the app client as a
 * request, the others to the second performer.
 */
#include "AppIntentPerformer.h"

AppIntentPerformer::AppIntentPerformer(std::unique_ptr<AppIntentClient> app, std::unique_ptr<IntentPerformer> others)
    : m_app(std::move(app)), m_others(std::move(others))
{
}

AppIntentChannel::Request AppIntentPerformer::request(const IntentValue& intent)
{
    return {intent, intent.modes.background, intent.modes.foregroundDynamic};
}

void AppIntentPerformer::perform(const IntentValue& intent, std::function<void(WidgetKit::IntentOutcome)> done)
{
    if (!intent.modes.runsInApp())
        return m_others->perform(intent, std::move(done));
    // The callback moves into the adapter, which passes the reply on as the outcome.
    m_app->perform(request(intent), [done = std::move(done)](AppIntentChannel::Reply reply) { done(reply); });
}
