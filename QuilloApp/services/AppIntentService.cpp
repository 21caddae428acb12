/*
 * Turns a request from the channel into a typed intent and runs it through OpenSlotIntents. The
 * address is parsed first, then the type name picks the intent; the background one also gets a
 * context carrying the request's mode and the way to come forward. A failure comes back as text
 * through the reply, and a reply without text means there was none.
 */
#include "AppIntentService.h"

#include "IntentSystemContext.h"
#include "OpenSlotIntents.h"

#include <memory>

namespace {

// The mode the host started the intent in, and how it may come forward.
class RequestContext final : public IntentSystemContext {
public:
    RequestContext(const AppIntentChannel::Request& request, AppIntentService::BringForward bringForward)
        : m_background(request.background), m_canContinue(request.canContinueInForeground),
          m_bringForward(std::move(bringForward))
    {
    }

    bool isBackground() const override { return m_background; }
    bool canContinueInForeground() const override { return m_canContinue; }
    void continueInForeground(std::function<void(std::optional<QString>)> done) override
    {
        // Cleared before the outcome is known, so isBackground() answers false from here on, even
        // when coming forward is declined.
        m_background = false;
        m_bringForward(std::move(done));
    }

private:
    bool m_background;
    bool m_canContinue;
    AppIntentService::BringForward m_bringForward;
};

AppIntentChannel::Reply replyOf(const std::optional<OpenSlotIntents::Failure>& failure)
{
    return failure ? AppIntentChannel::Reply(failure->description()) : std::nullopt;
}

} // namespace

void AppIntentService::perform(SharedStore& store, const AppIntentChannel::Request& request, SlotLauncher& launcher,
                               const BringForward& bringForward, std::function<void(AppIntentChannel::Reply)> reply)
{
    const std::optional<SlotAddress> address = SlotAddress::from(request.intent.parameters);
    // Checked before the type, so a request with both a bad address and an unknown type is
    // answered with the invalid position.
    if (!address)
        return reply(description(SlotOpenError::invalidPosition));
    const auto answer = [reply](std::optional<OpenSlotIntents::Failure> failure) { reply(replyOf(failure)); };
    if (request.intent.type == QLatin1String(OpenSlotIntent::typeName)) {
        OpenSlotIntent intent;
        static_cast<SlotAddress&>(intent) = *address;
        return OpenSlotIntents::perform(store, intent, launcher, answer);
    }
    if (request.intent.type == QLatin1String(OpenSlotInBackgroundIntent::typeName)) {
        OpenSlotInBackgroundIntent intent;
        static_cast<SlotAddress&>(intent) = *address;
        // The context lives until the intent has answered.
        auto context = std::make_shared<RequestContext>(request, bringForward);
        return OpenSlotIntents::perform(store, intent, *context, launcher,
                                        [answer, context](auto failure) { answer(failure); });
    }
    // Reached only with a valid address and a type name that matches neither intent.
    reply(QStringLiteral("Quillo 无法执行这个操作。"));
}
