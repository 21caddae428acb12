#include "QUDescriptorEncodingPolicy.h"
#include "TransparentWidgetBackground.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace Runtime;

namespace {

const QString exportedName = QStringLiteral("_TtCC9WidgetKit24WidgetExtensionXPCServer14ExportedObject");
const QString resultName = QStringLiteral("_TtC9WidgetKit21DescriptorFetchResult");
const QString descriptorName = QStringLiteral("CHSWidgetDescriptor");
const QString mutableName = QStringLiteral("CHSMutableWidgetDescriptor");
const QString oddName = QStringLiteral("QuilloTestOddDescriptor");
const QString oddMutableName = QStringLiteral("QuilloTestOddMutableDescriptor");
const QString otherName = QStringLiteral("QuilloTestOther");
// TearDown unregisters each of these names, whether or not the test used it; a fake class under a
// new name belongs here too, or it stays registered for the next test.
const QStringList fakeClassNames{exportedName, resultName,     descriptorName, mutableName,
                                 oddName,      oddMutableName, otherName};

// These keys name the properties of the fake objects and also their entries in the archive.
const QString kindKey = QStringLiteral("kind");
const QString transparentKey = QStringLiteral("transparent");
const QString removableKey = QStringLiteral("backgroundRemovable");
const QString styleKey = QStringLiteral("preferredBackgroundStyle");
const QString descriptorsKey = QStringLiteral("descriptors");
// Set on a class object to make the fake misbehave.
const QString mutableClassKey = QStringLiteral("mutableClass");
const QString copyIsSelfKey = QStringLiteral("copyIsSelf");
const QString throwInKey = QStringLiteral("throwIn");
const QString decodeAsKey = QStringLiteral("decodeAs");

Selector sel(const char* name)
{
    return selectorNamed(QString::fromLatin1(name));
}

// Looks at the object's class, not the object, so one setting governs all its direct instances. An
// unset one reads as the empty string, which matches none of the texts compared with it.
QString classSetting(const ObjectRef& self, const QString& key)
{
    return toString(self->objectClass()->property(key)).value_or(QString());
}

void throwIfAsked(const ObjectRef& self, const QString& place)
{
    if (classSetting(self, throwInKey) == place)
        throw Exception(QStringLiteral("NSInternalInconsistencyException"), place);
}

Value kindOf(const ObjectRef& self, const Selector&, const QList<Value>&)
{
    throwIfAsked(self, QStringLiteral("kind"));
    return self->property(kindKey);
}

// Writes what decodeDescriptor reads, key for key and type for type. Change both together, or
// rewritten descriptions lose fields on their way through the archive.
Value encodeDescriptor(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    const auto coder = KeyedArchiver::from(arguments.value(0));
    coder->encodeValue(kindKey, self->property(kindKey));
    coder->encodeBool(transparentKey, toBool(self->property(transparentKey)));
    coder->encodeBool(removableKey, toBool(self->property(removableKey)));
    coder->encodeInt64(styleKey, toInt64(self->property(styleKey)));
    return {};
}

Value decodeDescriptor(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    const auto coder = KeyedUnarchiver::from(arguments.value(0));
    self->setProperty(kindKey, coder->decodeValue(kindKey));
    self->setProperty(transparentKey, coder->decodeBool(transparentKey));
    self->setProperty(removableKey, coder->decodeBool(removableKey));
    self->setProperty(styleKey, coder->decodeInt64(styleKey));
    return self;
}

// The copy takes its class from a property of the original's class, so a test picks the setters a
// copy has by pointing that property at another class. A mutable class names itself there, so
// copying a copy keeps the class.
Value copyDescriptor(const ObjectRef& self, const Selector&, const QList<Value>&)
{
    if (toBool(self->objectClass()->property(copyIsSelfKey)))
        return self;
    const auto cls = std::dynamic_pointer_cast<Class>(toObject(self->objectClass()->property(mutableClassKey)));
    return copyProperties(self, cls);
}

Value encodeResult(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    throwIfAsked(self, QStringLiteral("encode"));
    KeyedArchiver::from(arguments.value(0))->encodeValue(descriptorsKey, self->property(descriptorsKey));
    return {};
}

Value decodeResult(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    throwIfAsked(self, QStringLiteral("decode"));
    const QString decodeAs = classSetting(self, decodeAsKey);
    if (decodeAs == QStringLiteral("nothing"))
        return {};
    if (decodeAs == QStringLiteral("other"))
        return createInstance(registerClass(otherName));
    self->setProperty(descriptorsKey, KeyedUnarchiver::from(arguments.value(0))->decodeObjects(descriptorsKey));
    return self;
}

// Makes a setter that stores its argument under the key, whatever width the method's type string
// declares. The key is captured by value because the method is called after this function has
// returned.
Implementation setter(const QString& key)
{
    return Implementation::Callable([key](const ObjectRef& self, const Selector&, const QList<Value>& arguments) {
        self->setProperty(key, arguments.value(0));
        return Value();
    });
}

// Type strings of the three setters: the result first (v for none), then the object, the selector
// and the argument, here B for a boolean or Q for an unsigned 64-bit integer. A test can override
// one field and keep the other two valid.
struct SetterTypes {
    QString removable = QStringLiteral("v@:B");
    QString transparent = QStringLiteral("v@:B");
    QString style = QStringLiteral("v@:Q");
};

// Every fake class a test made, so that the fixture can break the cycles
// between them (a class points at its mutable class and at itself).
std::vector<ClassRef> madeClasses;

// Secure coding is switched on because the rewrite needs it: a copy class without it leaves the
// answer unchanged. Recording the class lets TearDown clear the references it holds.
ClassRef codingClass(const QString& name, const ClassRef& superclass = {})
{
    const ClassRef cls = registerClass(name, superclass);
    cls->setSupportsSecureCoding(true);
    madeClasses.push_back(cls);
    return cls;
}

// A mutable description class; an empty type string leaves that setter out.
ClassRef mutableClass(const QString& name, const ClassRef& superclass, const SetterTypes& types)
{
    const ClassRef cls = codingClass(name, superclass);
    cls->setProperty(mutableClassKey, ObjectRef(cls));
    const std::pair<QString, const char*> setters[] = {{types.removable, "setBackgroundRemovable:"},
                                                       {types.transparent, "setTransparent:"},
                                                       {types.style, "setPreferredBackgroundStyle:"}};
    // Same order as the setters above, since the loop pairs them by index.
    const QString keys[] = {removableKey, transparentKey, styleKey};
    for (int i = 0; i < 3; ++i) {
        if (!setters[i].first.isEmpty())
            addInstanceMethod(cls, sel(setters[i].second), setters[i].first, setter(keys[i]));
    }
    return cls;
}

bool isTransparent(const ObjectRef& description)
{
    return toBool(description->property(transparentKey)) && toBool(description->property(removableKey)) &&
           toInt64(description->property(styleKey)) == 1;
}

// Not the opposite of isTransparent: a description with one flag set satisfies neither, so a
// rewrite that stops halfway fails both checks.
bool isUntouched(const ObjectRef& description)
{
    return !toBool(description->property(transparentKey)) && !toBool(description->property(removableKey)) &&
           toInt64(description->property(styleKey)) == 0;
}

// An empty answer, or an object without a list of descriptions, gives an empty list, so a loop
// over the result may run zero times and check nothing.
ObjectList descriptionsOf(const Value& answer)
{
    const ObjectRef result = toObject(answer);
    const Value descriptions = result ? result->property(descriptorsKey) : Value();
    const auto* list = std::get_if<ObjectList>(&descriptions);
    return list ? *list : ObjectList();
}

// The widget framework as the host supplies it: the exported object hands
// the fixture's answer to whatever completion block it is given.
class TransparentBackgroundTest : public ::testing::Test {
public:
    // The exported class is left out, so that a test decides when it appears and with which method
    // types. The mutable class comes last because it derives from the description class.
    void SetUp() override
    {
        QUResetBackgroundConfigurationForTesting();
        resultClass = codingClass(resultName);
        addInstanceMethod(resultClass, sel("encodeWithCoder:"), QStringLiteral("v@:@"), encodeResult);
        addInstanceMethod(resultClass, sel("initWithCoder:"), QStringLiteral("@@:@"), decodeResult);
        descriptorClass = codingClass(descriptorName);
        addInstanceMethod(descriptorClass, sel("kind"), QStringLiteral("@@:"), kindOf);
        addInstanceMethod(descriptorClass, sel("encodeWithCoder:"), QStringLiteral("v@:@"), encodeDescriptor);
        addInstanceMethod(descriptorClass, sel("initWithCoder:"), QStringLiteral("@@:@"), decodeDescriptor);
        addInstanceMethod(descriptorClass, sel("mutableCopyWithZone:"), QStringLiteral("@@:^v"), copyDescriptor);
        descriptorClass->setProperty(mutableClassKey, ObjectRef(mutableClass(mutableName, descriptorClass, {})));
    }

    // Clears the references between classes first, while madeClasses still holds them, then drops
    // the classes and the hook's state. Some tests also call this and SetUp between their cases;
    // the answer and originalCalls keep their values then.
    void TearDown() override
    {
        for (const ClassRef& cls : madeClasses)
            cls->setProperty(mutableClassKey, Value());
        madeClasses.clear();
        for (const QString& name : fakeClassNames)
            unregisterClass(name);
        QUResetBackgroundConfigurationForTesting();
    }

    // The bootstrap's last attempt comes this long after a load, short enough
    // to wait for.
    static constexpr std::chrono::milliseconds lateAttempt{50};

    // Returns once every attempt the loads so far scheduled has run: a timer
    // started after them, due later, has fired.
    static void waitPastTheLateAttempts()
    {
        bool due = false;
        QTimer::singleShot(2 * lateAttempt, [&due] { due = true; });
        ASSERT_TRUE(QTest::qWaitFor([&due] { return due; }));
    }

    // Registers the delivery method that the hook is to replace. It captures the fixture and reads
    // the answer at the time of the call, so a test may set the answer before or after
    // registering. A call without a completion is still counted and leaves receivedCompletion
    // null.
    MethodRef registerExportedObject(const QString& types = QStringLiteral("v@:@?"))
    {
        exportedClass = registerClass(exportedName);
        const auto original = [this](const ObjectRef&, const Selector&, const QList<Value>& arguments) {
            ++originalCalls;
            receivedCompletion = toBlock(arguments.value(0));
            if (receivedCompletion)
                invokeBlock(receivedCompletion, {answer});
            return Value();
        };
        return addInstanceMethod(exportedClass, sel("getAllCurrentDescriptorsWithCompletion:"), types,
                                 Implementation::Callable(original));
    }

    [[nodiscard]] bool hookInstalled() const
    {
        const MethodRef method =
            instanceMethod(classNamed(exportedName), sel("getAllCurrentDescriptorsWithCompletion:"));
        return method && getImplementation(method) == Implementation(QUProvideDescriptors);
    }

    // Asks for the descriptions as the system does; the completion must run once.
    Value deliver()
    {
        // The block writes to this local list by reference, so the completion has to run before
        // the send below returns. With no delivery the size check fails and an empty value is
        // returned.
        QList<Value> delivered;
        const BlockRef completion = makeBlock([&delivered](const QList<Value>& arguments) {
            delivered.append(arguments.value(0));
            return Value();
        });
        send(createInstance(exportedClass), sel("getAllCurrentDescriptorsWithCompletion:"), {completion});
        EXPECT_EQ(delivered.size(), 1);
        return delivered.value(0);
    }

    ObjectRef description(const QString& kind, const ClassRef& cls = {}) const
    {
        const ObjectRef object = createInstance(cls ? cls : descriptorClass);
        object->setProperty(kindKey, kind);
        object->setProperty(transparentKey, false);
        object->setProperty(removableKey, false);
        object->setProperty(styleKey, qint64(0));
        return object;
    }

    ObjectRef makeAnswer(const ObjectList& descriptions)
    {
        const ObjectRef result = createInstance(resultClass);
        result->setProperty(descriptorsKey, descriptions);
        answer = result;
        return result;
    }

    // Installs the hook and checks that the answer reaches the system as it was.
    void expectAnswerUnchanged()
    {
        registerExportedObject();
        QUTryInstallBackgroundConfiguration();
        // A failed assertion leaves this helper only; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(hookInstalled());
        const Value delivered = deliver();
        EXPECT_EQ(toObject(delivered), toObject(answer));
        // An empty value can compare equal to another one above because neither holds an object,
        // so emptiness is compared separately.
        EXPECT_EQ(isNothing(delivered), isNothing(answer));
        for (const ObjectRef& item : descriptionsOf(answer))
            EXPECT_TRUE(isUntouched(item));
    }

    ClassRef resultClass;
    ClassRef descriptorClass;
    ClassRef exportedClass;
    Value answer;
    int originalCalls = 0;
    BlockRef receivedCompletion;
};

TEST_F(TransparentBackgroundTest, InstallsOnlyOnADeliveryMethodOfTheExpectedShape)
{
    // A method without a result that takes one object qualifies, whether the argument is declared
    // as a block (@?) or a plain object (@). The V of the third row is the oneway qualifier in
    // front of the result. The refused rows return an object, take a number or a pointer, or have
    // the wrong number of arguments, such as v@:@?@ with two.
    const struct {
        const char* types;
        bool installs;
    } cases[] = {
        {"v@:@?", true}, {"v@:@", true},    {"Vv@:@?", true}, {"@@:@?", false},
        {"v@:i", false}, {"v@:@?@", false}, {"v@:", false},   {"v@:^v", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.types);
        registerExportedObject(QString::fromLatin1(row.types));
        QUTryInstallBackgroundConfiguration();
        EXPECT_EQ(hookInstalled(), row.installs);
        unregisterClass(exportedName);
        QUResetBackgroundConfigurationForTesting();
    }
}

TEST_F(TransparentBackgroundTest, NothingHappensWithoutThePreviousImplementation)
{
    // The class already carries the replacement: it is not saved as the
    // previous one, so calls through it answer nothing rather than recursing.
    exportedClass = registerClass(exportedName);
    addInstanceMethod(exportedClass, sel("getAllCurrentDescriptorsWithCompletion:"), QStringLiteral("v@:@?"),
                      QUProvideDescriptors);
    QUTryInstallBackgroundConfiguration();
    int calls = 0;
    // Sent by hand because deliver() expects the completion to run once, and here it must not run.
    send(createInstance(exportedClass), sel("getAllCurrentDescriptorsWithCompletion:"),
         {makeBlock([&calls](const QList<Value>&) {
             ++calls;
             return Value();
         })});
    EXPECT_EQ(calls, 0);
}

TEST_F(TransparentBackgroundTest, MainThreadAttemptInstallsALateClassAndLaterAttemptsChangeNothing)
{
    makeAnswer({description(QStringLiteral("QuilloWidget"))});
    QULoadTransparentWidgetBootstrap(lateAttempt);
    registerExportedObject();
    EXPECT_FALSE(hookInstalled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(hookInstalled());

    waitPastTheLateAttempts();
    QUTryInstallBackgroundConfiguration();
    EXPECT_TRUE(hookInstalled());
    const ObjectList delivered = descriptionsOf(deliver());
    EXPECT_EQ(originalCalls, 1);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_TRUE(isTransparent(delivered[0]));
}

TEST_F(TransparentBackgroundTest, TheLateAttemptInstallsAClassRegisteredAfterTheMainThreadTurn)
{
    QULoadTransparentWidgetBootstrap(lateAttempt);
    QCoreApplication::processEvents();
    registerExportedObject();
    EXPECT_FALSE(hookInstalled());
    waitPastTheLateAttempts();
    EXPECT_TRUE(hookInstalled());
}

TEST_F(TransparentBackgroundTest, HostCanSendLoadToTheBootstrapClass)
{
    QULoadTransparentWidgetBootstrap(lateAttempt);
    const ClassRef bootstrap = classNamed(QStringLiteral("QUTransparentWidgetBootstrap"));
    ASSERT_NE(bootstrap, nullptr);
    const MethodRef load = classMethod(bootstrap, sel("load"));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(returnType(load), QStringLiteral("v"));
    EXPECT_EQ(numberOfArguments(load), 2);

    registerExportedObject();
    sendToClass(bootstrap, sel("load"));
    EXPECT_TRUE(hookInstalled());
    waitPastTheLateAttempts(); // here, not in a later test
    EXPECT_TRUE(hookInstalled());
}

TEST_F(TransparentBackgroundTest, BothKindsBecomeTransparentAndAnotherExtensionsKindStays)
{
    // The foreign kind stands between the two rewritten ones, so a lost or reordered description
    // shows up by position.
    const ObjectList originals{description(QStringLiteral("QuilloWidget")), description(QStringLiteral("com.other.W")),
                               description(QStringLiteral("QuilloWidget27"))};
    makeAnswer(originals);
    registerExportedObject();
    QUTryInstallBackgroundConfiguration();

    const Value delivered = deliver();
    ASSERT_NE(toObject(delivered), toObject(answer));
    EXPECT_TRUE(isKindOfClass(toObject(delivered), resultClass));
    const ObjectList rewritten = descriptionsOf(delivered);
    ASSERT_EQ(rewritten.size(), 3);
    EXPECT_TRUE(isTransparent(rewritten[0]));
    EXPECT_TRUE(isUntouched(rewritten[1]));
    EXPECT_TRUE(isTransparent(rewritten[2]));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rewritten[i]->property(kindKey), originals[i]->property(kindKey));
        EXPECT_TRUE(isUntouched(originals[i])) << "the framework's own objects are never modified";
    }
    EXPECT_EQ(originalCalls, 1);
}

TEST_F(TransparentBackgroundTest, AnswerWithoutOurKindsIsPassedOnUntouched)
{
    // Its property says QuilloWidget but its kind method answers the number 7: the method's answer
    // counts, and a kind that is no string matches nothing. The other three differ by case, a
    // trailing space or another suffix, since kinds are compared exactly.
    const ClassRef odd = codingClass(oddName, descriptorClass);
    addInstanceMethod(
        odd, sel("kind"), QStringLiteral("@@:"),
        +[](const ObjectRef&, const Selector&, const QList<Value>&) { return Value(qint64(7)); });
    makeAnswer({description(QStringLiteral("quillowidget")), description(QStringLiteral("QuilloWidget ")),
                description(QStringLiteral("QuilloWidget2")), description(QStringLiteral("QuilloWidget"), odd)});
    expectAnswerUnchanged();
}

TEST_F(TransparentBackgroundTest, OneDescriptionThatCannotBeRewrittenKeepsTheWholeAnswer)
{
    const struct {
        const char* label;
        const char* kindTypes;
        SetterTypes setters;
        bool copyIsSelf;
    } cases[] = {
        {"no transparent setter", nullptr, {.transparent = {}}, false},
        {"no removable setter", nullptr, {.removable = {}}, false},
        {"no style setter", nullptr, {.style = {}}, false},
        {"4-byte style", nullptr, {.style = QStringLiteral("v@:I")}, false},
        {"double style", nullptr, {.style = QStringLiteral("v@:d")}, false},
        {"8-byte flag", nullptr, {.transparent = QStringLiteral("v@:q")}, false},
        {"setter gives a value", nullptr, {.removable = QStringLiteral("c@:B")}, false},
        {"copy is the original", nullptr, {}, true},
        {"kind takes an argument", "@@:@", {}, false},
        {"kind gives a block", "@?@:", {}, false},
        {"kind gives a number", "q@:", {}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const ClassRef odd = codingClass(oddName, descriptorClass);
        odd->setProperty(mutableClassKey, ObjectRef(mutableClass(oddMutableName, odd, row.setters)));
        odd->setProperty(copyIsSelfKey, row.copyIsSelf);
        if (row.kindTypes)
            addInstanceMethod(odd, sel("kind"), QString::fromLatin1(row.kindTypes), kindOf);
        // The first description could be rewritten on its own, but it has to stay untouched too:
        // the answer changes as a whole or not at all.
        makeAnswer({description(QStringLiteral("QuilloWidget27")), description(QStringLiteral("QuilloWidget"), odd)});
        expectAnswerUnchanged();
        for (const QString& name : {exportedName, oddName, oddMutableName})
            unregisterClass(name);
        QUResetBackgroundConfigurationForTesting();
    }
}

TEST_F(TransparentBackgroundTest, ArchivingOrDecodingFailuresPassTheAnswerOnUnchanged)
{
    // Each entry damages a fresh setup after the answer has been made. Unregistering the copy
    // class removes it by name while the description class still refers to it, so a copy can be
    // made but the decoder cannot find its class.
    const std::pair<const char*, std::function<void(TransparentBackgroundTest&)>> cases[] = {
        {"copy class without secure coding",
         [](TransparentBackgroundTest&) { classNamed(mutableName)->setSupportsSecureCoding(false); }},
        {"decoding gives nothing",
         [](TransparentBackgroundTest& t) { t.resultClass->setProperty(decodeAsKey, QStringLiteral("nothing")); }},
        {"decoding gives another class",
         [](TransparentBackgroundTest& t) { t.resultClass->setProperty(decodeAsKey, QStringLiteral("other")); }},
        {"copy class unknown when decoding", [](TransparentBackgroundTest&) { unregisterClass(mutableName); }},
        {"answer of another class", [](TransparentBackgroundTest& t) { t.answer = createInstance(t.descriptorClass); }},
        {"no answer", [](TransparentBackgroundTest& t) { t.answer = Value(); }},
        {"no description class", [](TransparentBackgroundTest&) { unregisterClass(descriptorName); }},
    };
    for (const auto& [label, breakIt] : cases) {
        SCOPED_TRACE(label);
        // Cases alter or unregister classes, so each begins with new ones; the regular TearDown
        // clears the last setup.
        TearDown();
        SetUp();
        makeAnswer({description(QStringLiteral("QuilloWidget"))});
        breakIt(*this);
        expectAnswerUnchanged();
    }
}

TEST_F(TransparentBackgroundTest, ExceptionDuringTheRewriteIsLoggedAndTheAnswerPassedOn)
{
    for (const char* place : {"encode", "decode", "kind"}) {
        SCOPED_TRACE(place);
        TearDown();
        SetUp();
        makeAnswer({description(QStringLiteral("QuilloWidget"))});
        // The result class checks for encode and decode, the description class for kind. Setting
        // both spares the loop the distinction, since each method compares with its own place.
        resultClass->setProperty(throwInKey, QString::fromLatin1(place));
        descriptorClass->setProperty(throwInKey, QString::fromLatin1(place));
        testing::internal::CaptureStderr();
        expectAnswerUnchanged();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Quillo background configuration skipped: NSInternalInconsistencyException\n");
    }
}

TEST_F(TransparentBackgroundTest, CallWithoutCompletionReachesThePreviousImplementationWithoutOne)
{
    makeAnswer({description(QStringLiteral("QuilloWidget"))});
    registerExportedObject();
    QUTryInstallBackgroundConfiguration();
    send(createInstance(exportedClass), sel("getAllCurrentDescriptorsWithCompletion:"), {Value()});
    EXPECT_EQ(originalCalls, 1);
    EXPECT_EQ(receivedCompletion, nullptr);
    EXPECT_TRUE(isUntouched(descriptionsOf(answer)[0]));
}

TEST_F(TransparentBackgroundTest, SameDescriptionTwiceGivesTheSameCopy)
{
    const ObjectRef shared = description(QStringLiteral("QuilloWidget27"));
    // The same object fills the first and last position. With one copy per original, the archive
    // keeps that identity, so these two decode to one object and the middle one to another.
    makeAnswer({shared, description(QStringLiteral("QuilloWidget")), shared});
    registerExportedObject();
    QUTryInstallBackgroundConfiguration();
    const ObjectList delivered = descriptionsOf(deliver());
    ASSERT_EQ(delivered.size(), 3);
    EXPECT_EQ(delivered[0], delivered[2]);
    EXPECT_NE(delivered[0], delivered[1]);
    EXPECT_TRUE(isTransparent(delivered[0]));

    // Asks the policy directly, outside a delivery. A second request for the original gives the
    // copy made before, and a request for the copy gives the copy itself, so three requests about
    // two distinct objects leave two entries.
    QUDescriptorEncodingPolicy policy;
    const auto archiver = KeyedArchiver::create();
    const ObjectRef copy = policy.willEncodeObject(*archiver, shared);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(policy.willEncodeObject(*archiver, shared), copy);
    EXPECT_EQ(policy.willEncodeObject(*archiver, copy), copy);
    EXPECT_EQ(policy.replacements.count(), 2);
    EXPECT_TRUE(policy.changed);
    EXPECT_FALSE(policy.unsupported);
}

TEST(TransparentBackgroundSetterTest, AcceptsOnlyVoidSettersOfTheExpectedWidth)
{
    // B asks for a one-byte flag and accepts B, c and C; Q asks for an eight-byte integer and
    // accepts q and Q. In these encodings l is 4 bytes wide, d and ^q are no integers, and the
    // null row registers no setter at all.
    const struct {
        const char* types;
        const char* code;
        bool matches;
    } cases[] = {
        {"v@:B", "B", true},  {"v@:c", "B", true},   {"v@:C", "B", true},   {"v@:s", "B", false},
        {"v@:q", "B", false}, {"@@:B", "B", false},  {"v@:B@", "B", false}, {"v@:Q", "Q", true},
        {"v@:q", "Q", true},  {"v@:I", "Q", false},  {"v@:l", "Q", false},  {"v@:d", "Q", false},
        {"v@:@", "Q", false}, {"v@:^q", "Q", false}, {"Q@:Q", "Q", false},  {nullptr, "B", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.types ? row.types : "(none)") + " " + row.code);
        const ClassRef cls = registerClass(QStringLiteral("QuilloTestSetterOwner"));
        if (row.types)
            addInstanceMethod(cls, sel("setValue:"), QString::fromLatin1(row.types), setter(QStringLiteral("value")));
        EXPECT_EQ(QUSetterMatches(createInstance(cls), sel("setValue:"), QString::fromLatin1(row.code)), row.matches);
        unregisterClass(QStringLiteral("QuilloTestSetterOwner"));
    }
}

TEST(TransparentBackgroundReaderTest, RefusesNonArchivesAndRecordsDecodingErrorsInsteadOfRaising)
{
    EXPECT_EQ(QUReader(QByteArray("not an archive")), nullptr);

    // Registered without codingClass, so secure coding is not switched on; both coding methods
    // exist, which leaves that as the ground for refusal.
    const ClassRef insecure = registerClass(QStringLiteral("QuilloTestInsecure"));
    addInstanceMethod(
        insecure, sel("encodeWithCoder:"), QStringLiteral("v@:@"),
        +[](const ObjectRef&, const Selector&, const QList<Value>&) { return Value(); });
    addInstanceMethod(
        insecure, sel("initWithCoder:"), QStringLiteral("@@:@"),
        +[](const ObjectRef& self, const Selector&, const QList<Value>&) { return Value(self); });
    // Created with false so that the writing side accepts the class and the refusal falls to the
    // reader.
    const auto archiver = KeyedArchiver::create(false);
    archiver->encodeObject(QStringLiteral("item"), createInstance(insecure));
    const auto reader = QUReader(archiver->encodedData());
    ASSERT_NE(reader, nullptr);
    ObjectRef decoded;
    // The reader keeps the failure as its error and gives a null object, so a caller has to look
    // at error(): no exception tells of it.
    EXPECT_NO_THROW(decoded = reader->decodeObject(QStringLiteral("item")));
    EXPECT_EQ(decoded, nullptr);
    EXPECT_TRUE(reader->error());
    unregisterClass(QStringLiteral("QuilloTestInsecure"));
}

} // namespace
