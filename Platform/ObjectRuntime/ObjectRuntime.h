#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// A small named-class runtime: classes and selectors found by name at run
// time, methods with type encodings whose implementations can be replaced,
// and message sending through the class chain. The widget host registers its
// descriptor classes here so the plug-in can find them by name, check their
// shape and rewrite them, as it did on the original platform.
namespace Runtime {

class Object;
class Class;
class Method;
struct Block;

using ObjectRef = std::shared_ptr<Object>;
using ClassRef = std::shared_ptr<Class>;
using MethodRef = std::shared_ptr<Method>;
using BlockRef = std::shared_ptr<const Block>;
using ObjectList = QList<ObjectRef>;

// What a message takes and gives; std::monostate is "nothing".
using Value =
    std::variant<std::monostate, bool, qint64, quint64, double, QString, QByteArray, ObjectRef, ObjectList, BlockRef>;

[[nodiscard]] ObjectRef toObject(const Value& value);
[[nodiscard]] BlockRef toBlock(const Value& value);
[[nodiscard]] std::optional<QString> toString(const Value& value);
// bool and the integer kinds; anything else is false.
[[nodiscard]] bool toBool(const Value& value);
// The integer kinds and bool; anything else is 0.
[[nodiscard]] qint64 toInt64(const Value& value);
[[nodiscard]] bool isNothing(const Value& value);

// Raised by the runtime and by implementations, with the platform's names
// ("NSInvalidArgumentException", …).
struct Exception : std::exception {
    Exception(QString exceptionName, QString exceptionReason);
    [[nodiscard]] const char* what() const noexcept override;
    QString name;
    QString reason;

private:
    QByteArray message;
};

class Selector {
public:
    Selector() = default;
    explicit Selector(QString name) : selectorName(std::move(name)) {}
    [[nodiscard]] const QString& name() const { return selectorName; }
    [[nodiscard]] bool isNull() const { return selectorName.isEmpty(); }
    friend bool operator==(const Selector&, const Selector&) = default;

private:
    QString selectorName;
};

[[nodiscard]] Selector selectorNamed(const QString& name);

// A callable passed as an "@?" argument.
struct Block {
    std::function<Value(const QList<Value>& arguments)> body;
};

[[nodiscard]] BlockRef makeBlock(std::function<Value(const QList<Value>& arguments)> body);
// Raises NSInvalidArgumentException for an empty block.
Value invokeBlock(const BlockRef& block, const QList<Value>& arguments = {});

// A method's body. Two implementations are the same when they were made from
// the same plain function, or are copies of one made from a callable, so a
// caller can tell whether the current implementation is already its own.
class Implementation {
public:
    using Function = Value (*)(const ObjectRef& self, const Selector& selector, const QList<Value>& arguments);
    using Callable =
        std::function<Value(const ObjectRef& self, const Selector& selector, const QList<Value>& arguments)>;

    Implementation() = default;
    Implementation(Function function);
    Implementation(Callable callable);

    [[nodiscard]] bool isNull() const { return !function && !callable; }
    Value operator()(const ObjectRef& self, const Selector& selector, const QList<Value>& arguments) const;
    friend bool operator==(const Implementation& a, const Implementation& b);

private:
    Function function = nullptr;
    std::shared_ptr<const Callable> callable;
};

// An instance: its class and a property map for the class's own use.
// Properties are not synchronised; an object belongs to one thread at a time.
class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(ClassRef objectClass);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] const ClassRef& objectClass() const { return isa; }
    [[nodiscard]] Value property(const QString& key) const { return properties.value(key); }
    void setProperty(const QString& key, Value value) { properties.insert(key, std::move(value)); }
    [[nodiscard]] const QHash<QString, Value>& allProperties() const { return properties; }

private:
    ClassRef isa;
    QHash<QString, Value> properties;
};

// A class is an object too, so class methods receive it as their receiver.
class Class : public Object {
public:
    Class(QString className, ClassRef superclass);
    [[nodiscard]] const QString& name() const { return className; }
    [[nodiscard]] const ClassRef& superclass() const { return parent; }
    [[nodiscard]] bool supportsSecureCoding() const { return secureCoding; }
    void setSupportsSecureCoding(bool supports) { secureCoding = supports; }

private:
    friend struct Registry;
    QString className;
    ClassRef parent;
    std::atomic<bool> secureCoding = false;
    QHash<QString, MethodRef> instanceMethods;
    QHash<QString, MethodRef> classMethods;
};

// One method of one class: its selector, type encodings and implementation.
class Method {
public:
    Method(Selector selector, QString returnType, QStringList argumentTypes, Implementation implementation);
    [[nodiscard]] const Selector& selector() const { return methodSelector; }

private:
    friend struct Registry;
    Selector methodSelector;
    QString returnEncoding;
    QStringList argumentEncodings;
    Implementation body;
};

// Classes. Registration fails (nothing) when the name is taken or empty.
ClassRef registerClass(const QString& name, const ClassRef& superclass = {});
// Forgets the class's name; objects of it keep working.
void unregisterClass(const QString& name);
[[nodiscard]] ClassRef classNamed(const QString& name);
[[nodiscard]] ClassRef objectClass(const ObjectRef& object);
[[nodiscard]] ObjectRef createInstance(const ClassRef& cls);

// Adds a method with the platform's type string, e.g. "v@:@?" (returns void,
// takes receiver, selector and a block). Nothing when the class already has
// a method of that selector or the string does not parse.
MethodRef addInstanceMethod(const ClassRef& cls, const Selector& selector, const QString& types,
                            Implementation implementation);
MethodRef addClassMethod(const ClassRef& cls, const Selector& selector, const QString& types,
                         Implementation implementation);

// Looked up through the superclass chain; nothing when absent.
[[nodiscard]] MethodRef instanceMethod(const ClassRef& cls, const Selector& selector);
[[nodiscard]] MethodRef classMethod(const ClassRef& cls, const Selector& selector);

// Counting the receiver and the selector.
[[nodiscard]] int numberOfArguments(const MethodRef& method);
[[nodiscard]] QString returnType(const MethodRef& method);
// Empty past the last argument.
[[nodiscard]] QString argumentType(const MethodRef& method, int index);
[[nodiscard]] Implementation getImplementation(const MethodRef& method);
// Later calls use the new implementation; gives the previous one.
Implementation setImplementation(const MethodRef& method, Implementation implementation);

// The encodings of a type string, one per element ("v@:@?" → "v", "@", ":", "@?").
[[nodiscard]] std::optional<QStringList> splitTypeEncoding(const QString& types);
// The size in bytes of the first type in the encoding; nothing for a type
// this runtime does not lay out (structures, unions, arrays).
[[nodiscard]] std::optional<int> sizeOfEncodedType(const QString& encoding);

// Dispatch through the class chain. A message to nothing gives nothing; an
// unknown selector raises NSInvalidArgumentException.
Value send(const ObjectRef& receiver, const Selector& selector, const QList<Value>& arguments = {});
Value sendToClass(const ClassRef& cls, const Selector& selector, const QList<Value>& arguments = {});

[[nodiscard]] bool respondsToSelector(const ObjectRef& object, const Selector& selector);
[[nodiscard]] bool instancesRespondToSelector(const ClassRef& cls, const Selector& selector);
[[nodiscard]] bool isKindOfClass(const ObjectRef& object, const ClassRef& cls);
// Sends "mutableCopyWithZone:"; nothing when the object has no such method
// or gives no object.
[[nodiscard]] ObjectRef mutableCopy(const ObjectRef& object);
// A new instance of the class holding the same properties: the usual body of
// a copying method.
[[nodiscard]] ObjectRef copyProperties(const ObjectRef& source, const ClassRef& cls);

// A map with strong keys compared by object identity, to strong values.
class MapTable {
public:
    [[nodiscard]] ObjectRef objectForKey(const ObjectRef& key) const;
    [[nodiscard]] bool contains(const ObjectRef& key) const;
    void setObject(const ObjectRef& value, const ObjectRef& key);
    [[nodiscard]] qsizetype count() const { return entries.size(); }

private:
    struct Entry {
        ObjectRef key;
        ObjectRef value;
    };
    QHash<const Object*, Entry> entries;
};

} // namespace Runtime
