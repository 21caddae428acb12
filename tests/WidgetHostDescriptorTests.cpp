/*
 * Checks that the host learns of a widget's transparency by calling a method of the emulated
 * object runtime, so that a replaced implementation can change the answer. The test fetches the
 * descriptions once as they are, swaps in transparentDelivery, and fetches again. The replacement
 * calls the previous implementation with a completion block of its own, which edits the
 * descriptors before the original completion sees them.
 */
#include "ObjectRuntime.h"
#include "WidgetDescriptorService.h"

#include <gtest/gtest.h>

using namespace Runtime;

namespace {

// Declares two widgets; only the descriptions matter here.
class TwoWidgets : public WidgetKit::WidgetExtension {
public:
    // The two differ in whether their background may be removed, so the test can tell that flag
    // apart from transparency.
    QList<WidgetKit::WidgetDescription> widgets() override
    {
        WidgetKit::WidgetDescription removable;
        removable.kind = QStringLiteral("QuilloWidget27");
        removable.containerBackgroundRemovable = true;
        WidgetKit::WidgetDescription other;
        other.kind = QStringLiteral("OtherWidget");
        return {removable, other};
    }
    WidgetKit::TimelineEntry placeholder(const QString&, const WidgetKit::TimelineContext&) override { return {}; }
    // The completion is never called, here or in timeline(), so this extension only suits code
    // that asks for descriptions.
    void snapshot(const QString&, const WidgetKit::Configuration&, const WidgetKit::TimelineContext&,
                  std::function<void(WidgetKit::TimelineEntry)>) override
    {
    }
    void timeline(const QString&, const WidgetKit::Configuration&, const WidgetKit::TimelineContext&,
                  std::function<void(WidgetKit::Timeline)>) override
    {
    }
    QList<WidgetKit::EntityValue> suggestedEntities(const QString&, const QString&) override { return {}; }
    QList<WidgetKit::EntityValue> entities(const QString&, const QString&, const QStringList&) override { return {}; }
    WidgetKit::IntentOutcome perform(const IntentValue&) override { return std::nullopt; }
};

// Looks the method up by its runtime names, so the test calls it only after registerClasses().
MethodRef deliveryMethod()
{
    return instanceMethod(classNamed(QStringLiteral("_TtCC9WidgetKit24WidgetExtensionXPCServer14ExportedObject")),
                          selectorNamed(QStringLiteral("getAllCurrentDescriptorsWithCompletion:")));
}

// Kept outside the function because an implementation receives only the object, the selector and
// the arguments. It must be set before transparentDelivery runs.
Implementation previous;

// What a plug-in's replacement does: passes the answer on with its own
// kind made transparent on a mutable copy.
Value transparentDelivery(const ObjectRef& self, const Selector& selector, const QList<Value>& arguments)
{
    // The arguments leave out the object and the selector, so the completion is number 0 here but
    // number 2 in the method's type information.
    const BlockRef completion = toBlock(arguments.value(0));
    // The completion is captured by value, so the block stays valid if it is called after this
    // function has returned.
    const BlockRef rewrite = makeBlock([completion](const QList<Value>& answer) -> Value {
        const ObjectRef result = toObject(answer.value(0));
        ObjectList rewritten;
        const ObjectList descriptors = std::get<ObjectList>(result->property(QStringLiteral("descriptors")));
        for (const ObjectRef& descriptor : descriptors) {
            if (toString(send(descriptor, selectorNamed(QStringLiteral("kind")))) != QStringLiteral("QuilloWidget27")) {
                // Other kinds are passed on as the same object, in their old place in the list.
                rewritten.append(descriptor);
                continue;
            }
            // The changes go to a copy, which leaves the delivered descriptor as it was.
            const ObjectRef copy = mutableCopy(descriptor);
            send(copy, selectorNamed(QStringLiteral("setTransparent:")), {true});
            // Style 1 is needed along with the flag: the last check of the test shows that style 2
            // doesn't count as transparent.
            send(copy, selectorNamed(QStringLiteral("setPreferredBackgroundStyle:")), {quint64(1)});
            rewritten.append(copy);
        }
        // The list is replaced in the same result object, which then goes to the original
        // completion.
        result->setProperty(QStringLiteral("descriptors"), rewritten);
        return invokeBlock(completion, {result});
    });
    return previous(self, selector, {rewrite});
}

} // namespace

TEST(WidgetHostDescriptors, TheHostDrawsWithoutBackgroundWhatTheDeliveredDescriptionSaysIsTransparent)
{
    WidgetDescriptorService::registerClasses();
    TwoWidgets extension;

    // As the framework delivers them: nothing is transparent.
    QMap<QString, WidgetDescriptorService::Description> delivered = WidgetDescriptorService::fetch(extension);
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_TRUE(delivered.value(QStringLiteral("QuilloWidget27")).backgroundRemovable);
    EXPECT_FALSE(delivered.value(QStringLiteral("QuilloWidget27")).isTransparent());
    EXPECT_FALSE(delivered.value(QStringLiteral("OtherWidget")).backgroundRemovable);

    // The host asks through the method, so a replaced implementation answers.
    const MethodRef method = deliveryMethod();
    ASSERT_TRUE(method);
    // The object and the selector count as arguments, so one completion makes three. In
    // Objective-C type encoding "v" is void and "@?" is a block.
    EXPECT_EQ(numberOfArguments(method), 3);
    EXPECT_EQ(returnType(method), QStringLiteral("v"));
    EXPECT_EQ(argumentType(method, 2), QStringLiteral("@?"));
    // The swap returns the old implementation, and no delivery happens before it is stored.
    previous = setImplementation(method, &transparentDelivery);
    delivered = WidgetDescriptorService::fetch(extension);
    // The method table is shared by the whole process, so the old implementation goes back before
    // the checks and other tests don't meet the replacement.
    setImplementation(method, previous);
    EXPECT_TRUE(delivered.value(QStringLiteral("QuilloWidget27")).isTransparent());
    EXPECT_FALSE(delivered.value(QStringLiteral("OtherWidget")).isTransparent());

    // Transparent alone is not enough: the background must be removable too.
    WidgetDescriptorService::Description notRemovable{false, true, 1};
    EXPECT_FALSE(notRemovable.isTransparent());
    EXPECT_FALSE((WidgetDescriptorService::Description{true, true, 2}).isTransparent());
}
