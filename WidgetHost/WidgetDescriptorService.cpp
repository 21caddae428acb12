/*
 * Asks for widget descriptions by sending a message in the named-class runtime, so whichever
 * method implementation is installed there answers. registerClasses() sets up the classes once;
 * fetch() turns the extension's declared widgets into descriptor objects, sends the request and
 * gathers the answer through a completion block. transparentKinds() keeps the kinds whose answer
 * counts as transparent. registerClasses() has to run first, as fetch() returns an empty map
 * without the classes.
 */
#include "WidgetDescriptorService.h"

#include "KeyedArchive.h"
#include "ObjectRuntime.h"

#include <mutex>

using namespace Runtime;

namespace WidgetDescriptorService {

namespace {

const QString exportedObjectName = QStringLiteral("_TtCC9WidgetKit24WidgetExtensionXPCServer14ExportedObject");
const QString resultName = QStringLiteral("_TtC9WidgetKit21DescriptorFetchResult");
const QString descriptorName = QStringLiteral("CHSWidgetDescriptor");
const QString descriptorsKey = QStringLiteral("descriptors");
const QString extensionKey = QStringLiteral("extension descriptions");

// Both the encoder and the decoder walk this list, so a property named here is archived and
// restored alike. The names are also the property keys that the getters and setters use.
const QStringList descriptorKeys{QStringLiteral("kind"), QStringLiteral("backgroundRemovable"),
                                 QStringLiteral("transparent"), QStringLiteral("preferredBackgroundStyle")};

// One getter serves all the plain properties: the selector's name is the property's key.
Value getter(const ObjectRef& self, const Selector& selector, const QList<Value>&)
{
    return self->property(selector.name());
}

// "setTransparent:" sets "transparent".
Value setter(const ObjectRef& self, const Selector& selector, const QList<Value>& arguments)
{
    // "setPreferredBackgroundStyle:" loses its first three letters and its colon, then its
    // capital, and becomes "preferredBackgroundStyle". Install this only for selectors of that
    // form, with at least one letter after "set", because key[0] is written.
    QString key = selector.name().mid(3);
    key.chop(1);
    key[0] = key[0].toLower();
    self->setProperty(key, arguments.value(0));
    return {};
}

Value encodeDescriptor(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    const auto coder = KeyedArchiver::from(arguments.value(0));
    if (coder)
        for (const QString& key : descriptorKeys)
            coder->encodeValue(key, self->property(key));
    return {};
}

Value decodeDescriptor(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    // As an initializer this answers with the object itself, or with an empty value when the
    // argument is no unarchiver, so the caller must go by what is returned.
    const auto coder = KeyedUnarchiver::from(arguments.value(0));
    if (!coder)
        return {};
    for (const QString& key : descriptorKeys)
        self->setProperty(key, coder->decodeValue(key));
    return self;
}

Value copyDescriptor(const ObjectRef& self, const Selector&, const QList<Value>&)
{
    return copyProperties(self, self->objectClass());
}

ObjectList objectsOf(const Value& value)
{
    // A value of another type gives an empty list, so callers can loop without a check.
    const auto* objects = std::get_if<ObjectList>(&value);
    return objects ? *objects : ObjectList{};
}

Value encodeResult(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    if (const auto coder = KeyedArchiver::from(arguments.value(0)))
        coder->encodeObjects(descriptorsKey, objectsOf(self->property(descriptorsKey)));
    return {};
}

Value decodeResult(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    const auto coder = KeyedUnarchiver::from(arguments.value(0));
    if (!coder)
        return {};
    self->setProperty(descriptorsKey, coder->decodeObjects(descriptorsKey));
    return self;
}

// The framework's own delivery: the descriptions as the bundle declares them.
Value deliverDescriptors(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    const BlockRef completion = toBlock(arguments.value(0));
    if (!completion)
        return {};
    const ObjectRef result = createInstance(classNamed(resultName));
    // The list comes from fetch(), which stores it on the exported object before the send; the
    // result carries it under the key that fetch() reads back.
    result->setProperty(descriptorsKey, self->property(extensionKey));
    // Invoked before this method returns, while the locals that the block in fetch() refers to are
    // still alive.
    invokeBlock(completion, {result});
    return {};
}

// The strings are runtime type encodings: the return type, self, the selector, then the arguments,
// with @ an object, B a bool, Q an unsigned 64-bit number and v nothing. They must match what the
// selector takes and returns. The kind has a getter but no setter.
void addDescriptorMethods(const ClassRef& descriptor)
{
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("kind")), QStringLiteral("@@:"), getter);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("backgroundRemovable")), QStringLiteral("B@:"), getter);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("transparent")), QStringLiteral("B@:"), getter);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("preferredBackgroundStyle")), QStringLiteral("Q@:"),
                      getter);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("setBackgroundRemovable:")), QStringLiteral("v@:B"),
                      setter);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("setTransparent:")), QStringLiteral("v@:B"), setter);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("setPreferredBackgroundStyle:")), QStringLiteral("v@:Q"),
                      setter);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("encodeWithCoder:")), QStringLiteral("v@:@"),
                      encodeDescriptor);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("initWithCoder:")), QStringLiteral("@@:@"),
                      decodeDescriptor);
    addInstanceMethod(descriptor, selectorNamed(QStringLiteral("mutableCopyWithZone:")), QStringLiteral("@@:^v"),
                      copyDescriptor);
    descriptor->setSupportsSecureCoding(true);
}

// Transparent starts as false and the style as 0, so an unaltered descriptor does not pass
// isTransparent(), which wants true and 1, and its widget keeps the background.
ObjectRef descriptorOf(const WidgetKit::WidgetDescription& widget)
{
    const ObjectRef descriptor = createInstance(classNamed(descriptorName));
    descriptor->setProperty(QStringLiteral("kind"), widget.kind);
    descriptor->setProperty(QStringLiteral("backgroundRemovable"), widget.containerBackgroundRemovable);
    descriptor->setProperty(QStringLiteral("transparent"), false);
    descriptor->setProperty(QStringLiteral("preferredBackgroundStyle"), quint64(0));
    return descriptor;
}

} // namespace

void registerClasses()
{
    if (qEnvironmentVariable("QUILLO_HOST_DESCRIPTORS") == QLatin1String("none"))
        return;
    static std::once_flag once;
    std::call_once(once, [] {
        // Methods are added only when registerClass() gives a class back; if one name yields none,
        // the others are still tried.
        if (const ClassRef descriptor = registerClass(descriptorName))
            addDescriptorMethods(descriptor);
        if (const ClassRef result = registerClass(resultName)) {
            addInstanceMethod(result, selectorNamed(QStringLiteral("encodeWithCoder:")), QStringLiteral("v@:@"),
                              encodeResult);
            addInstanceMethod(result, selectorNamed(QStringLiteral("initWithCoder:")), QStringLiteral("@@:@"),
                              decodeResult);
            result->setSupportsSecureCoding(true);
        }
        if (const ClassRef exported = registerClass(exportedObjectName))
            addInstanceMethod(exported, selectorNamed(QStringLiteral("getAllCurrentDescriptorsWithCompletion:")),
                              QStringLiteral("v@:@?"), deliverDescriptors);
    });
}

QMap<QString, Description> fetch(WidgetKit::WidgetExtension& extension)
{
    const ClassRef exportedClass = classNamed(exportedObjectName);
    const ClassRef resultClass = classNamed(resultName);
    if (!exportedClass || !resultClass || !classNamed(descriptorName))
        return {};
    ObjectList declared;
    for (const WidgetKit::WidgetDescription& widget : extension.widgets())
        declared.append(descriptorOf(widget));
    const ObjectRef exported = createInstance(exportedClass);
    exported->setProperty(extensionKey, declared);

    QMap<QString, Description> descriptions;
    // The block collects into the local map by reference. Another implementation may be answering,
    // so the shape is tested step by step: a result of the wrong class is ignored, a null
    // descriptor or one whose kind is no string is skipped, and a kind given twice keeps the later
    // description.
    const BlockRef completion = makeBlock([&](const QList<Value>& arguments) -> Value {
        const ObjectRef result = toObject(arguments.value(0));
        if (!result || !isKindOfClass(result, resultClass))
            return {};
        for (const ObjectRef& descriptor : objectsOf(result->property(descriptorsKey))) {
            if (!descriptor)
                continue;
            const std::optional<QString> kind = toString(descriptor->property(QStringLiteral("kind")));
            if (kind)
                descriptions.insert(
                    *kind, {toBool(descriptor->property(QStringLiteral("backgroundRemovable"))),
                            toBool(descriptor->property(QStringLiteral("transparent"))),
                            quint64(toInt64(descriptor->property(QStringLiteral("preferredBackgroundStyle"))))});
        }
        return {};
    });
    // An exception also discards what the block had gathered before it, so half an answer is not
    // used.
    try {
        send(exported, selectorNamed(QStringLiteral("getAllCurrentDescriptorsWithCompletion:")), {completion});
    } catch (const Exception&) {
        return {}; // an answer of another shape: the widgets keep their background
    }
    return descriptions;
}

QSet<QString> transparentKinds(WidgetKit::WidgetExtension& extension)
{
    QSet<QString> kinds;
    const QMap<QString, Description> delivered = fetch(extension);
    for (auto it = delivered.cbegin(); it != delivered.cend(); ++it)
        if (it->isTransparent())
            kinds.insert(it.key());
    return kinds;
}

} // namespace WidgetDescriptorService
