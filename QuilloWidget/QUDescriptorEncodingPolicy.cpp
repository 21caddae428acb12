/*
 * Swaps widget descriptors for modified copies while an archive is being written. The archiver
 * offers each object to willEncodeObject(), which passes on anything that is not a descriptor of
 * this extension's kinds. replacement() copies a matching descriptor, sets three background
 * properties on the copy and remembers it. When a check fails, refuse() lets the original through
 * and raises `unsupported` for the caller to read afterwards.
 */
#include "QUDescriptorEncodingPolicy.h"

#include "TransparentWidgetBackground.h"

using namespace Runtime;

namespace {

Selector selector(const char* name)
{
    return selectorNamed(QString::fromLatin1(name));
}

bool isOurKind(const QString& kind)
{
    return kind == QStringLiteral("QuilloWidget") || kind == QStringLiteral("QuilloWidget27");
}

// A getter of no arguments that gives an object, not a block.
bool hasObjectGetter(const ClassRef& cls, const Selector& getter)
{
    const MethodRef method = instanceMethod(cls, getter);
    // The runtime counts the hidden self and _cmd arguments, so 2 means that the getter takes
    // none.
    if (!method || numberOfArguments(method) != 2)
        return false;
    const QString type = returnType(method);
    // In type encodings "@" starts an object and "@?" is a block.
    return type.startsWith(u'@') && type != QStringLiteral("@?");
}

} // namespace

ObjectRef QUDescriptorEncodingPolicy::willEncodeObject(KeyedArchiver&, const ObjectRef& object)
{
    if (!object)
        return {};
    // A descriptor met twice gets the same copy, and a copy offered again maps to itself instead
    // of being copied once more.
    if (replacements.contains(object))
        return replacements.objectForKey(object);
    const ClassRef descriptorClass = classNamed(QStringLiteral("CHSWidgetDescriptor"));
    if (!descriptorClass || !isKindOfClass(object, descriptorClass))
        return object;
    const Selector kind = selector("kind");
    if (!respondsToSelector(object, kind))
        return object;
    // The getter's signature is checked before the send below, which treats the result as an
    // object.
    if (!hasObjectGetter(objectClass(object), kind))
        return refuse(object);
    const std::optional<QString> kindName = toString(send(object, kind));
    if (!kindName || !isOurKind(*kindName))
        return object;
    return replacement(object);
}

ObjectRef QUDescriptorEncodingPolicy::replacement(const ObjectRef& object)
{
    const ObjectRef copy = mutableCopy(object);
    const Selector removable = selector("setBackgroundRemovable:");
    const Selector transparent = selector("setTransparent:");
    const Selector style = selector("setPreferredBackgroundStyle:");
    // All three setters are checked before any is called, so a refusal never leaves a half-changed
    // copy. "B" encodes a bool and "Q" an unsigned 64-bit integer, matching the arguments sent
    // below. A copy that is the object itself is refused, since setting it would alter the
    // original.
    if (!copy || copy == object || !QUSetterMatches(copy, removable, QStringLiteral("B")) ||
        !QUSetterMatches(copy, transparent, QStringLiteral("B")) || !QUSetterMatches(copy, style, QStringLiteral("Q")))
        return refuse(object);
    send(copy, removable, {true});
    send(copy, transparent, {true});
    send(copy, style, {quint64(1)});
    replacements.setObject(copy, object);
    // Without this second entry the copy, being a descriptor of the same kind, would be replaced
    // again when offered.
    replacements.setObject(copy, copy);
    changed = true;
    return copy;
}

ObjectRef QUDescriptorEncodingPolicy::refuse(const ObjectRef& object)
{
    unsupported = true;
    return object;
}
