/*
 * Keeps classes in one process-wide table by name and runs messages against them. A send looks for
 * the selector's method from the receiver's class upwards, copies out its current implementation
 * and calls it once the lock is released, so a body may itself send messages, register classes or
 * replace implementations. The type-string parser serves both method registration, which stores
 * the split encodings, and size queries. An unmatched selector or an empty block raises an
 * exception, while a message to a null receiver gives nothing.
 */
#include "ObjectRuntime.h"

#include <mutex>

namespace Runtime {

// One lock for the class table, the method tables and the implementations:
// registration and replacement are rare, and nothing runs while it is held.
struct Registry {
    std::mutex mutex;
    QHash<QString, ClassRef> classes;

    static Registry& shared()
    {
        static Registry registry;
        return registry;
    }

    // Gives a reference into the class itself, so the caller must hold the mutex for as long as it
    // uses the table.
    static QHash<QString, MethodRef>& table(Class& cls, bool classSide)
    {
        return classSide ? cls.classMethods : cls.instanceMethods;
    }

    MethodRef add(const ClassRef& cls, const Selector& selector, const QString& types, Implementation implementation,
                  bool classSide)
    {
        // The first element is the result, the rest are arguments: "v@:@?" stores "v", then "@",
        // ":" and "@?". An empty string parses to an empty list rather than failing, hence the
        // separate check before takeFirst.
        const auto encodings = splitTypeEncoding(types);
        if (!cls || selector.isNull() || !encodings || encodings->isEmpty())
            return {};
        QStringList arguments = *encodings;
        const QString result = arguments.takeFirst();
        const std::lock_guard lock(mutex);
        auto& methods = table(*cls, classSide);
        // Looks only in this class's own table: a duplicate is refused and the first method stays,
        // while a selector the superclass already has can be added here and then overrides it.
        if (methods.contains(selector.name()))
            return {};
        auto method = std::make_shared<Method>(selector, result, arguments, std::move(implementation));
        methods.insert(selector.name(), method);
        return method;
    }

    MethodRef find(ClassRef cls, const Selector& selector, bool classSide)
    {
        const std::lock_guard lock(mutex);
        for (; cls; cls = cls->superclass()) {
            if (auto method = table(*cls, classSide).value(selector.name()))
                return method;
        }
        return {};
    }

    Implementation implementation(const MethodRef& method)
    {
        // The copy is made under the lock, so the call that follows runs one whole implementation
        // even if another thread replaces it meanwhile.
        const std::lock_guard lock(mutex);
        return method->body;
    }

    Implementation replace(const MethodRef& method, Implementation implementation)
    {
        const std::lock_guard lock(mutex);
        // The swap leaves the old body in the parameter. Two threads replacing at once each get
        // back the body they displaced, so a chain of wrappers loses none.
        std::swap(method->body, implementation);
        return implementation;
    }

    static const QString& returnEncoding(const Method& method) { return method.returnEncoding; }
    static const QStringList& argumentEncodings(const Method& method) { return method.argumentEncodings; }
};

ObjectRef toObject(const Value& value)
{
    const auto* object = std::get_if<ObjectRef>(&value);
    return object ? *object : ObjectRef{};
}

BlockRef toBlock(const Value& value)
{
    const auto* block = std::get_if<BlockRef>(&value);
    return block ? *block : BlockRef{};
}

std::optional<QString> toString(const Value& value)
{
    if (const auto* string = std::get_if<QString>(&value))
        return *string;
    return std::nullopt;
}

qint64 toInt64(const Value& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (const auto* number = std::get_if<qint64>(&value))
        return *number;
    // A value above the signed range wraps: 18446744073709551615 gives -1. It stays non-zero, so
    // toBool still gives true.
    if (const auto* number = std::get_if<quint64>(&value))
        return qint64(*number);
    return 0;
}

bool toBool(const Value& value)
{
    return toInt64(value) != 0;
}

bool isNothing(const Value& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// The text is built from the members, as the parameters have been moved from by then. This relies
// on name and reason being declared before message.
Exception::Exception(QString exceptionName, QString exceptionReason)
    : name(std::move(exceptionName)), reason(std::move(exceptionReason)),
      message((name + QStringLiteral(": ") + reason).toUtf8())
{
}

const char* Exception::what() const noexcept
{
    return message.constData();
}

Selector selectorNamed(const QString& name)
{
    return Selector(name);
}

BlockRef makeBlock(std::function<Value(const QList<Value>& arguments)> body)
{
    return std::make_shared<const Block>(Block{std::move(body)});
}

Value invokeBlock(const BlockRef& block, const QList<Value>& arguments)
{
    if (!block || !block->body)
        throw Exception(QStringLiteral("NSInvalidArgumentException"), QStringLiteral("empty block invoked"));
    return block->body(arguments);
}

Implementation::Implementation(Function plainFunction) : function(plainFunction) {}

// An empty function becomes a null pointer, so isNull() reports it. Wrapping the same lambda twice
// gives two implementations that differ; to recognise one later, keep a copy of it.
Implementation::Implementation(Callable body)
    : callable(body ? std::make_shared<const Callable>(std::move(body)) : nullptr)
{
}

Value Implementation::operator()(const ObjectRef& self, const Selector& selector, const QList<Value>& arguments) const
{
    if (function)
        return function(self, selector, arguments);
    if (callable)
        return (*callable)(self, selector, arguments);
    return {};
}

bool operator==(const Implementation& a, const Implementation& b)
{
    return a.function == b.function && a.callable == b.callable;
}

Object::Object(ClassRef objectClass) : isa(std::move(objectClass)) {}

Object::~Object() = default;

// A class has no class of its own. With a null isa, send() to it finds no method and raises; class
// methods are reached through sendToClass().
Class::Class(QString name, ClassRef superclass)
    : Object(nullptr), className(std::move(name)), parent(std::move(superclass))
{
}

Method::Method(Selector selector, QString returnType, QStringList argumentTypes, Implementation implementation)
    : methodSelector(std::move(selector)), returnEncoding(std::move(returnType)),
      argumentEncodings(std::move(argumentTypes)), body(std::move(implementation))
{
}

ClassRef registerClass(const QString& name, const ClassRef& superclass)
{
    if (name.isEmpty())
        return {};
    auto& registry = Registry::shared();
    const std::lock_guard lock(registry.mutex);
    // The check and the insert share one lock, so of two threads registering the same name only
    // one succeeds.
    if (registry.classes.contains(name))
        return {};
    auto cls = std::make_shared<Class>(name, superclass);
    registry.classes.insert(name, cls);
    return cls;
}

void unregisterClass(const QString& name)
{
    auto& registry = Registry::shared();
    const std::lock_guard lock(registry.mutex);
    // Only the table's reference goes; instances still hold their class. The name can then be
    // registered again, but as a different class, which isKindOfClass does not match to the old
    // instances.
    registry.classes.remove(name);
}

ClassRef classNamed(const QString& name)
{
    auto& registry = Registry::shared();
    const std::lock_guard lock(registry.mutex);
    return registry.classes.value(name);
}

ClassRef objectClass(const ObjectRef& object)
{
    return object ? object->objectClass() : ClassRef{};
}

ObjectRef createInstance(const ClassRef& cls)
{
    return cls ? std::make_shared<Object>(cls) : ObjectRef{};
}

MethodRef addInstanceMethod(const ClassRef& cls, const Selector& selector, const QString& types,
                            Implementation implementation)
{
    return Registry::shared().add(cls, selector, types, std::move(implementation), false);
}

MethodRef addClassMethod(const ClassRef& cls, const Selector& selector, const QString& types,
                         Implementation implementation)
{
    return Registry::shared().add(cls, selector, types, std::move(implementation), true);
}

MethodRef instanceMethod(const ClassRef& cls, const Selector& selector)
{
    return Registry::shared().find(cls, selector, false);
}

MethodRef classMethod(const ClassRef& cls, const Selector& selector)
{
    return Registry::shared().find(cls, selector, true);
}

int numberOfArguments(const MethodRef& method)
{
    return method ? int(Registry::argumentEncodings(*method).size()) : 0;
}

QString returnType(const MethodRef& method)
{
    return method ? Registry::returnEncoding(*method) : QString();
}

QString argumentType(const MethodRef& method, int index)
{
    // Index 0 is the receiver and 1 the selector, so in "v@:@?" the block is at index 2. A
    // negative index gives an empty string too.
    return method ? Registry::argumentEncodings(*method).value(index) : QString();
}

Implementation getImplementation(const MethodRef& method)
{
    return method ? Registry::shared().implementation(method) : Implementation();
}

// The method may have been found in a superclass, and replacing it there changes it for the
// classes that inherit it. To change one subclass alone, add a method to that subclass.
Implementation setImplementation(const MethodRef& method, Implementation implementation)
{
    return method ? Registry::shared().replace(method, std::move(implementation)) : Implementation();
}

namespace {

bool isQualifier(QChar c)
{
    return QStringView(u"rnNoORVA").contains(c);
}

// The length of the element starting at position, or 0 when it does not parse.
qsizetype elementLength(const QString& types, qsizetype position)
{
    qsizetype end = position;
    while (end < types.size() && isQualifier(types[end]))
        ++end;
    if (end >= types.size())
        return 0;
    const QChar c = types[end++];
    if (c == u'^') {
        // A pointer takes in the whole type behind it, by recursion: "^^v" is one element of
        // length 3. A lone "^" does not parse.
        const qsizetype pointee = elementLength(types, end);
        return pointee ? end + pointee - position : 0;
    }
    if (c == u'@' && end < types.size() && types[end] == u'?') {
        ++end;
    } else if (c == u'@' && end < types.size() && types[end] == u'"') {
        end = types.indexOf(u'"', end + 1);
        if (end < 0)
            return 0;
        ++end;
    } else if (c == u'{' || c == u'(' || c == u'[') {
        const QChar close = c == u'{' ? u'}' : c == u'(' ? u')' : u']';
        int depth = 1;
        while (end < types.size() && depth > 0) {
            // Only brackets of the kind that opened the element are counted. "{a={b=i}}" goes to
            // depth 2 and ends at the second closing brace.
            if (types[end] == c)
                ++depth;
            else if (types[end] == close)
                --depth;
            ++end;
        }
        if (depth)
            return 0;
    } else if (c.isDigit()) {
        return 0;
    }
    // Frame offsets that may follow each element belong to no type.
    while (end < types.size() && types[end].isDigit())
        ++end;
    return end - position;
}

QString withoutQualifiersAndOffsets(QString element)
{
    qsizetype start = 0;
    while (start < element.size() && isQualifier(element[start]))
        ++start;
    qsizetype end = element.size();
    // Trailing digits are frame offsets, so "v16@0:8" splits into "v", "@" and ":". After "b" they
    // are the width of a bit field and stay: "b3" is kept whole.
    while (end > start && element[end - 1].isDigit() && element[start] != u'b')
        --end;
    return element.mid(start, end - start);
}

} // namespace

std::optional<QStringList> splitTypeEncoding(const QString& types)
{
    QStringList elements;
    for (qsizetype position = 0; position < types.size();) {
        const qsizetype length = elementLength(types, position);
        // A zero length would never move the position on and the loop would not end. One bad
        // element rejects the whole string.
        if (!length)
            return std::nullopt;
        elements.append(withoutQualifiersAndOffsets(types.mid(position, length)));
        position += length;
    }
    return elements;
}

std::optional<int> sizeOfEncodedType(const QString& encoding)
{
    const auto elements = splitTypeEncoding(encoding);
    if (!elements || elements->isEmpty())
        return std::nullopt;
    const QString& type = elements->first();
    // A parsed element keeps at least its type letter, so there is a first character to read, and
    // it decides alone: "^{a=i}" is 8 as a pointer, "ri" is 4 once its qualifier is gone, and
    // "{a=i}" has no size. Void is 0, which differs from no size.
    switch (type[0].unicode()) {
    case 'v':
        return 0;
    case 'c':
    case 'C':
    case 'B':
        return 1;
    case 's':
    case 'S':
        return 2;
    case 'i':
    case 'I':
    case 'l': // "long" in these encodings is always 32 bits
    case 'L':
    case 'f':
        return 4;
    case 'q':
    case 'Q':
    case 'd':
    case '@':
    case '#':
    case ':':
    case '*':
    case '^':
        return 8;
    default:
        return std::nullopt;
    }
}

namespace {

Value dispatch(const ObjectRef& receiver, const ClassRef& cls, const Selector& selector, const QList<Value>& arguments,
               bool classSide)
{
    const MethodRef method = classSide ? classMethod(cls, selector) : instanceMethod(cls, selector);
    if (!method) {
        const QString target = cls ? cls->name() : QStringLiteral("(no class)");
        throw Exception(
            QStringLiteral("NSInvalidArgumentException"),
            QStringLiteral("%1[%2 %3]: unrecognized selector sent to %4")
                .arg(classSide ? u'+' : u'-')
                .arg(target, selector.name(), classSide ? QStringLiteral("class") : QStringLiteral("instance")));
    }
    // Fetched anew for each send, so a replacement counts from the next message while a call in
    // progress finishes with its own copy. An inherited method still gets the original receiver.
    return getImplementation(method)(receiver, selector, arguments);
}

} // namespace

Value send(const ObjectRef& receiver, const Selector& selector, const QList<Value>& arguments)
{
    if (!receiver)
        return {};
    return dispatch(receiver, receiver->objectClass(), selector, arguments, false);
}

Value sendToClass(const ClassRef& cls, const Selector& selector, const QList<Value>& arguments)
{
    if (!cls)
        return {};
    // The class is both the receiver and the start of the lookup, so an inherited class method
    // receives the subclass it was sent to.
    return dispatch(cls, cls, selector, arguments, true);
}

bool instancesRespondToSelector(const ClassRef& cls, const Selector& selector)
{
    return instanceMethod(cls, selector) != nullptr;
}

bool respondsToSelector(const ObjectRef& object, const Selector& selector)
{
    return object && instancesRespondToSelector(object->objectClass(), selector);
}

bool isKindOfClass(const ObjectRef& object, const ClassRef& cls)
{
    if (!cls)
        return false;
    for (ClassRef current = objectClass(object); current; current = current->superclass()) {
        if (current == cls)
            return true;
    }
    return false;
}

ObjectRef mutableCopy(const ObjectRef& object)
{
    const Selector copying = selectorNamed(QStringLiteral("mutableCopyWithZone:"));
    // Asked first because sending an unknown selector raises. A null object responds to nothing
    // and ends here too.
    if (!respondsToSelector(object, copying))
        return {};
    return toObject(send(object, copying, {Value{}}));
}

ObjectRef copyProperties(const ObjectRef& source, const ClassRef& cls)
{
    ObjectRef copy = createInstance(cls);
    if (copy && source) {
        // The copy is shallow: object values are shared with the source. A null source gives an
        // instance without properties.
        for (auto it = source->allProperties().cbegin(); it != source->allProperties().cend(); ++it)
            copy->setProperty(it.key(), it.value());
    }
    return copy;
}

ObjectRef MapTable::objectForKey(const ObjectRef& key) const
{
    // A missing key gives null, and so does a key stored with a null value; contains() tells the
    // two apart.
    return entries.value(key.get()).value;
}

bool MapTable::contains(const ObjectRef& key) const
{
    return entries.contains(key.get());
}

void MapTable::setObject(const ObjectRef& value, const ObjectRef& key)
{
    // The entry holds the key too, so its address cannot be reused by a new object while the entry
    // stands. Storing under the same key again replaces the value.
    if (key)
        entries.insert(key.get(), Entry{key, value});
}

} // namespace Runtime
