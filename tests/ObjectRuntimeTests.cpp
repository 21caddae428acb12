/*
 * Exercises a runtime modelled on Objective-C: classes and selectors found by name, methods
 * described by type strings, message sending, replaceable implementations, blocks and a map table.
 * Most tests register classes, add methods to them, create instances and then send or query. The
 * class registry is shared by the whole process and refuses a taken name, so each test uses class
 * names of its own.
 */
#include "ObjectRuntime.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Runtime;

namespace {

// This and answerTwo differ only in their number, so the result of a send tells which
// implementation ran. As plain functions they can also be compared for identity.
Value answerOne(const ObjectRef&, const Selector&, const QList<Value>&)
{
    return qint64(1);
}

Value answerTwo(const ObjectRef&, const Selector&, const QList<Value>&)
{
    return qint64(2);
}

// Asks the receiver for its class instead of naming one, so the copy gets the class of the object
// it was made from.
Value copyAsSameClass(const ObjectRef& self, const Selector&, const QList<Value>&)
{
    return copyProperties(self, objectClass(self));
}

} // namespace

TEST(ObjectRuntime, ClassesAreFoundByNameOnlyWhileRegistered)
{
    const QString name = QStringLiteral("RuntimeTestLateClass");
    EXPECT_EQ(classNamed(name), nullptr);
    const ClassRef base = registerClass(QStringLiteral("RuntimeTestLateBase"));
    const ClassRef cls = registerClass(name, base);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(classNamed(name), cls);
    EXPECT_EQ(cls->name(), name);
    EXPECT_EQ(cls->superclass(), base);
    // The second registration returns null, not the existing class, so a caller that wants the
    // existing one has to use classNamed().
    EXPECT_EQ(registerClass(name), nullptr) << "a taken name is not registered twice";
    EXPECT_EQ(registerClass(QString()), nullptr);

    unregisterClass(name);
    EXPECT_EQ(classNamed(name), nullptr);
    // Equal text gives equal selectors. The trailing colon is part of the name.
    EXPECT_EQ(selectorNamed(QStringLiteral("kind")), selectorNamed(QStringLiteral("kind")));
    EXPECT_NE(selectorNamed(QStringLiteral("kind")), selectorNamed(QStringLiteral("setKind:")));
}

TEST(ObjectRuntime, MethodShapesComeFromTheTypeString)
{
    // The argument count includes the receiver and the selector. In "v@:@?" the parts are return
    // "v", receiver "@", selector ":" and a block "@?", which makes 3 arguments with the block at
    // index 2.
    struct Case {
        const char* types;
        int arguments;
        const char* returns;
        const char* argument2;
    };
    // The later rows cover what a parser can trip over: offsets in "v24@0:8Q16" are dropped, the
    // qualifier in "r^v" is not part of the return type, and braces or a quoted class name stay
    // whole.
    const Case cases[] = {
        {"v@:@?", 3, "v", "@?"},
        {"v@:@", 3, "v", "@"},
        {"@@:", 2, "@", ""},
        {"v@:B", 3, "v", "B"},
        {"v24@0:8Q16", 3, "v", "Q"},
        {"r^v@:^{Point=dd}", 3, "^v", "^{Point=dd}"},
        {"@\"NSString\"@:", 2, "@\"NSString\"", ""},
    };
    const ClassRef cls = registerClass(QStringLiteral("RuntimeTestShapes"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        // The type string serves as the selector's name too, so each row adds a different method
        // to the one class.
        const Selector selector = selectorNamed(QString::fromLatin1(c.types));
        const MethodRef method = addInstanceMethod(cls, selector, QString::fromLatin1(c.types), answerOne);
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(instanceMethod(cls, selector), method);
        EXPECT_EQ(numberOfArguments(method), c.arguments);
        EXPECT_EQ(returnType(method), QString::fromLatin1(c.returns));
        EXPECT_EQ(argumentType(method, 0), QStringLiteral("@"));
        EXPECT_EQ(argumentType(method, 1), QStringLiteral(":"));
        // Rows with only two arguments expect an empty string here, so an index past the end is
        // answered and not an error.
        EXPECT_EQ(argumentType(method, 2), QString::fromLatin1(c.argument2));
    }
    // The loop already added this selector. The second attempt fails although its type string
    // differs, and a type string with an unclosed brace is refused as well.
    EXPECT_EQ(addInstanceMethod(cls, selectorNamed(QStringLiteral("v@:@?")), QStringLiteral("v@:"), answerOne), nullptr)
        << "a selector is added once per class";
    EXPECT_EQ(addInstanceMethod(cls, selectorNamed(QStringLiteral("broken")), QStringLiteral("v@:{open"), answerOne),
              nullptr);
    EXPECT_EQ(instanceMethod(cls, selectorNamed(QStringLiteral("missing"))), nullptr);
    EXPECT_EQ(instanceMethod(nullptr, selectorNamed(QStringLiteral("v@:@"))), nullptr);
}

TEST(ObjectRuntime, EncodedTypeSizes)
{
    // "v" has a known size of 0, which is not the same as no size. An empty, broken or unknown
    // encoding has none, and neither does the well-formed struct "{Point=dd}". "l" and "L" are 4
    // bytes, unlike "q" and "Q", and the qualifier in "rQ" does not change the 8 of "Q".
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"B", 1},  {"c", 1},
        {"C", 1},  {"s", 2},
        {"S", 2},  {"i", 4},
        {"I", 4},  {"l", 4},
        {"L", 4},  {"q", 8},
        {"Q", 8},  {"d", 8},
        {"@", 8},  {"@?", 8},
        {":", 8},  {"^i", 8},
        {"v", 0},  {"rQ", 8},
        {"", {}},  {"{", {}},
        {"x", {}}, {"{Point=dd}", std::nullopt},
    };
    for (const auto& [encoding, size] : cases)
        EXPECT_EQ(sizeOfEncodedType(QString::fromLatin1(encoding)), size) << encoding;
}

TEST(ObjectRuntime, SendDispatchesThroughTheSuperclassChain)
{
    const ClassRef base = registerClass(QStringLiteral("RuntimeTestSendBase"));
    const ClassRef derived = registerClass(QStringLiteral("RuntimeTestSendDerived"), base);
    addInstanceMethod(base, selectorNamed(QStringLiteral("kind")), QStringLiteral("@@:"),
                      Implementation::Callable([](const ObjectRef& self, const Selector&, const QList<Value>&) {
                          return self->property(QStringLiteral("kind"));
                      }));
    addInstanceMethod(base, selectorNamed(QStringLiteral("level")), QStringLiteral("q@:"), answerOne);
    addInstanceMethod(derived, selectorNamed(QStringLiteral("level")), QStringLiteral("q@:"), answerTwo);
    // A class method gets the class itself as its receiver, which is why the cast to Class in the
    // body holds.
    addClassMethod(base, selectorNamed(QStringLiteral("name")), QStringLiteral("@@:"),
                   Implementation::Callable([](const ObjectRef& self, const Selector&, const QList<Value>&) {
                       return Value(std::static_pointer_cast<Class>(self)->name());
                   }));

    // The instance is of the derived class, so "kind" is found only by going up to the base, while
    // "level" is found in both and the nearer one answers 2.
    const ObjectRef object = createInstance(derived);
    object->setProperty(QStringLiteral("kind"), QStringLiteral("QuilloWidget"));
    EXPECT_EQ(toString(send(object, selectorNamed(QStringLiteral("kind")))), QStringLiteral("QuilloWidget"));
    EXPECT_EQ(toInt64(send(object, selectorNamed(QStringLiteral("level")))), 2) << "the subclass overrides";
    EXPECT_EQ(toInt64(send(createInstance(base), selectorNamed(QStringLiteral("level")))), 1);
    // The method is found on the base but receives the derived class, so it answers with the
    // derived name.
    EXPECT_EQ(toString(sendToClass(derived, selectorNamed(QStringLiteral("name")))),
              QStringLiteral("RuntimeTestSendDerived"))
        << "a class method receives the class it was sent to";
    // A null receiver gives nothing and raises no exception, even for a selector that would need
    // an object.
    EXPECT_TRUE(isNothing(send(nullptr, selectorNamed(QStringLiteral("kind")))));
}

TEST(ObjectRuntime, UnknownSelectorRaisesWithItsName)
{
    const ClassRef cls = registerClass(QStringLiteral("RuntimeTestUnknown"));
    try {
        send(createInstance(cls), selectorNamed(QStringLiteral("setTransparent:")), {true});
        // FAIL() records the failure and returns from the test without throwing, so the handler
        // below does not see it.
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name, QStringLiteral("NSInvalidArgumentException"));
        EXPECT_TRUE(exception.reason.contains(QStringLiteral("RuntimeTestUnknown setTransparent:")))
            << exception.reason.toStdString();
    }
    // Class methods raise for an unknown selector just as instance methods do. A null block also
    // raises, unlike a null receiver in send().
    EXPECT_THROW(sendToClass(cls, selectorNamed(QStringLiteral("load"))), Exception);
    EXPECT_THROW(invokeBlock(nullptr), Exception);
}

TEST(ObjectRuntime, ReplacingAnImplementation)
{
    const ClassRef cls = registerClass(QStringLiteral("RuntimeTestReplace"));
    const Selector selector = selectorNamed(QStringLiteral("getAllCurrentDescriptorsWithCompletion:"));
    // Reports by calling the block it was given with "original", so the test can see whether the
    // caller's own block was reached.
    const MethodRef method = addInstanceMethod(
        cls, selector, QStringLiteral("v@:@?"),
        Implementation::Callable([](const ObjectRef&, const Selector&, const QList<Value>& arguments) {
            invokeBlock(toBlock(arguments.value(0)), {QStringLiteral("original")});
            return Value();
        }));
    const ObjectRef object = createInstance(cls);
    QStringList received;
    const BlockRef completion = makeBlock([&](const QList<Value>& arguments) {
        received.append(toString(arguments.value(0)).value_or(QString()));
        return Value();
    });

    // Fetched before the swap. Fetching it inside the replacement at call time would return the
    // replacement, which would then call itself without end.
    const Implementation original = getImplementation(method);
    // Passes on to the original but puts a block that does nothing in place of the caller's. The
    // original still runs, yet the caller's completion hears nothing.
    const Implementation replacement =
        Implementation::Callable([original](const ObjectRef& self, const Selector& sel, const QList<Value>&) {
            return original(self, sel, {makeBlock([](const QList<Value>&) { return Value(); })});
        });
    send(object, selector, {completion});
    // The swap hands back the implementation that was in force, which a caller can keep to chain
    // to or restore.
    EXPECT_EQ(setImplementation(method, replacement), original);
    EXPECT_EQ(getImplementation(method), replacement);
    EXPECT_NE(getImplementation(method), original);
    send(object, selector, {completion});
    // The first send appended one "original" and the second appended nothing, so a single entry
    // shows that the swap took effect.
    EXPECT_EQ(received, QStringList{QStringLiteral("original")}) << "the second call ran the replacement";

    EXPECT_EQ(Implementation(answerOne), Implementation(answerOne)) << "one plain function, one identity";
    EXPECT_NE(Implementation(answerOne), Implementation(answerTwo));
    const Implementation::Callable callable = [](const ObjectRef&, const Selector&, const QList<Value>&) {
        return Value();
    };
    // Wrapping the same callable twice gives two unequal implementations. To recognise one later,
    // keep the Implementation object and compare copies of it.
    EXPECT_NE(Implementation(callable), Implementation(callable)) << "each wrapped callable is its own";
    EXPECT_TRUE(Implementation().isNull());
    EXPECT_TRUE(getImplementation(nullptr).isNull());
}

TEST(ObjectRuntime, ObjectQueries)
{
    const ClassRef base = registerClass(QStringLiteral("RuntimeTestQueryBase"));
    const ClassRef derived = registerClass(QStringLiteral("RuntimeTestQueryDerived"), base);
    const ClassRef other = registerClass(QStringLiteral("RuntimeTestQueryOther"));
    const Selector kind = selectorNamed(QStringLiteral("kind"));
    addInstanceMethod(base, kind, QStringLiteral("@@:"), answerOne);
    // Only the derived class gets a copier. The last check relies on this: an instance of the base
    // has none to call, and its mutableCopy() is null instead of an exception.
    addInstanceMethod(derived, selectorNamed(QStringLiteral("mutableCopyWithZone:")), QStringLiteral("@@:^v"),
                      copyAsSameClass);
    const ObjectRef object = createInstance(derived);
    object->setProperty(QStringLiteral("kind"), QStringLiteral("QuilloWidget27"));

    EXPECT_EQ(objectClass(object), derived);
    EXPECT_TRUE(respondsToSelector(object, kind));
    EXPECT_FALSE(respondsToSelector(createInstance(other), kind));
    // Queries on a null object answer false, here and in isKindOfClass() below.
    EXPECT_FALSE(respondsToSelector(nullptr, kind));
    EXPECT_TRUE(instancesRespondToSelector(derived, kind));
    EXPECT_FALSE(instancesRespondToSelector(other, kind));
    EXPECT_TRUE(isKindOfClass(object, base));
    EXPECT_TRUE(isKindOfClass(object, derived));
    EXPECT_FALSE(isKindOfClass(object, other));
    // Kinship goes upward only: a derived object is of the base's kind, but not the reverse.
    EXPECT_FALSE(isKindOfClass(createInstance(base), derived));
    EXPECT_FALSE(isKindOfClass(nullptr, base));

    const ObjectRef copy = mutableCopy(object);
    ASSERT_NE(copy, nullptr);
    // The copy is a separate object with the same class and the same property value.
    EXPECT_NE(copy, object);
    EXPECT_EQ(objectClass(copy), derived);
    EXPECT_EQ(toString(copy->property(QStringLiteral("kind"))), QStringLiteral("QuilloWidget27"));
    EXPECT_EQ(mutableCopy(createInstance(base)), nullptr) << "no copier, no copy";
}

TEST(ObjectRuntime, MapTableKeysAreObjectIdentities)
{
    const ClassRef cls = registerClass(QStringLiteral("RuntimeTestMapKey"));
    const ObjectRef first = createInstance(cls);
    const ObjectRef second = createInstance(cls);
    // Same class and same property value, so identity is all that tells the two objects apart as
    // keys.
    for (const ObjectRef& object : {first, second})
        object->setProperty(QStringLiteral("kind"), QStringLiteral("QuilloWidget"));
    const ObjectRef replacement = createInstance(cls);

    MapTable table;
    table.setObject(replacement, first);
    // The same object may be both key and value. With first this makes two entries, the count
    // expected below.
    table.setObject(replacement, replacement);
    EXPECT_TRUE(table.contains(first));
    EXPECT_FALSE(table.contains(second)) << "an equal-looking object is another key";
    EXPECT_EQ(table.objectForKey(first), replacement);
    EXPECT_EQ(table.objectForKey(replacement), replacement);
    EXPECT_EQ(table.objectForKey(second), nullptr);
    EXPECT_EQ(table.count(), 2);

    std::weak_ptr<Object> held = second;
    {
        // After this block the table's key is the last strong reference to the object, so the weak
        // pointer stays alive only if the table owns its keys.
        ObjectRef temporary = createInstance(cls);
        held = temporary;
        table.setObject(first, temporary);
    }
    EXPECT_FALSE(held.expired()) << "keys are held strongly";
}

TEST(ObjectRuntime, RegistrationAndReplacementFromManyThreads)
{
    const ClassRef cls = registerClass(QStringLiteral("RuntimeTestThreads"));
    const Selector selector = selectorNamed(QStringLiteral("level"));
    const MethodRef method = addInstanceMethod(cls, selector, QStringLiteral("q@:"), answerOne);
    const ObjectRef object = createInstance(cls);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // shared by reference and outlives the threads, which are joined before the test ends.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Thread and round together make each name unique, 4 times 200 or 800 classes in
                // all, so no registration is refused as a duplicate.
                const QString name = QStringLiteral("RuntimeTestThreads%1_%2").arg(t).arg(i);
                addInstanceMethod(registerClass(name, cls), selector, QStringLiteral("q@:"), answerTwo);
                setImplementation(method, i % 2 ? answerOne : answerTwo);
                // Another thread may swap the implementation between the line above and this send,
                // so either number is right. Anything else would mean that a send saw a half-made
                // change.
                const qint64 level = toInt64(send(object, selector));
                EXPECT_TRUE(level == 1 || level == 2);
                EXPECT_NE(classNamed(name), nullptr);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}
