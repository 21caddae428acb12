/*
 * Writes graphs of runtime objects to CBOR and builds them again. The archive is a map with a
 * top-level key map and a flat table of objects; a tagged integer stands for an object and gives
 * its index in that table. Both coders keep a stack of key maps whose last element belongs to the
 * object being coded, so a class's "encodeWithCoder:" or "initWithCoder:" sees just its own keys
 * while nested objects push and pop theirs. The archiver records its first error and carries on,
 * so error() has to be checked after encoding; the unarchiver raises or returns empty values,
 * depending on its policy.
 */
#include "KeyedArchive.h"

namespace Runtime {

namespace {

// Marks an object reference among the archive's values.
constexpr QCborTag objectReferenceTag = QCborTag(0x5155);
// KeyedUnarchiver::create() compares the format name and version exactly, so changing either, or
// one of the key names below, makes existing archives unreadable.
const QString formatName = QStringLiteral("quillo.keyed-archive");
constexpr int formatVersion = 1;

const QString formatKey = QStringLiteral("format");
const QString versionKey = QStringLiteral("version");
const QString topKey = QStringLiteral("top");
const QString objectsKey = QStringLiteral("objects");
const QString classKey = QStringLiteral("class");
const QString fieldsKey = QStringLiteral("fields");

Selector encodeSelector()
{
    return selectorNamed(QStringLiteral("encodeWithCoder:"));
}

Selector initSelector()
{
    return selectorNamed(QStringLiteral("initWithCoder:"));
}

} // namespace

KeyedArchiver::KeyedArchiver(Token, bool requiringSecureCoding) : Object(nullptr), secureCoding(requiringSecureCoding)
{
}

std::shared_ptr<KeyedArchiver> KeyedArchiver::create(bool requiringSecureCoding)
{
    return std::make_shared<KeyedArchiver>(Token(), requiringSecureCoding);
}

std::shared_ptr<KeyedArchiver> KeyedArchiver::from(const Value& coder)
{
    return std::dynamic_pointer_cast<KeyedArchiver>(toObject(coder));
}

// The object writes into the first scope and gets no entry in the object table, and its class name
// is not stored. Reading it back therefore needs initWithCoder() with the class given by the
// caller.
void KeyedArchiver::encode(const ObjectRef& object)
{
    send(object, encodeSelector(), {shared_from_this()});
}

void KeyedArchiver::encodeObject(const QString& key, const ObjectRef& object)
{
    put(key, reference(object));
}

void KeyedArchiver::encodeObjects(const QString& key, const ObjectList& list)
{
    QCborArray references;
    for (const ObjectRef& object : list)
        references.append(reference(object));
    put(key, references);
}

void KeyedArchiver::encodeBool(const QString& key, bool value)
{
    put(key, value);
}

void KeyedArchiver::encodeInt64(const QString& key, qint64 value)
{
    put(key, value);
}

void KeyedArchiver::encodeString(const QString& key, const QString& value)
{
    put(key, value);
}

void KeyedArchiver::encodeValue(const QString& key, const Value& value)
{
    std::visit(
        [&](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            // Nothing is written as an explicit null, which decodeValue() gives back as nothing.
            if constexpr (std::is_same_v<T, std::monostate>)
                put(key, QCborValue(nullptr));
            else if constexpr (std::is_same_v<T, quint64>)
                put(key, qint64(item));
            else if constexpr (std::is_same_v<T, ObjectRef>)
                encodeObject(key, item);
            else if constexpr (std::is_same_v<T, ObjectList>)
                encodeObjects(key, item);
            else if constexpr (std::is_same_v<T, BlockRef>)
                fail(QStringLiteral("a block cannot be archived (key %1)").arg(key));
            else
                put(key, item);
        },
        value);
}

// Runs once; later calls keep the bytes already made. From here on put() refuses new keys, because
// they could no longer reach those bytes.
void KeyedArchiver::finishEncoding()
{
    if (finished)
        return;
    finished = true;
    QCborMap archive;
    archive.insert(formatKey, formatName);
    archive.insert(versionKey, formatVersion);
    archive.insert(topKey, scopes.front());
    archive.insert(objectsKey, objects);
    data = QCborValue(archive).toCbor();
}

QByteArray KeyedArchiver::encodedData()
{
    finishEncoding();
    return data;
}

// Gives the tagged index for an object, storing the object at its first appearance. If the
// delegate puts B in place of A and B lands at index 0, both addresses map to 0, so a later A
// neither asks the delegate again nor stores a second copy.
QCborValue KeyedArchiver::reference(const ObjectRef& object)
{
    if (!object)
        return QCborValue(nullptr);
    if (const auto known = indexOf.constFind(object.get()); known != indexOf.cend())
        return QCborValue(objectReferenceTag, *known);
    // Must come before the delegate call and the index entry: the table is keyed by raw address,
    // and a freed object's address could come back for a different one.
    seen.append(object);
    const ObjectRef substitute = delegate ? delegate->willEncodeObject(*this, object) : object;
    // The drop is not remembered, so the delegate is asked again at the object's next appearance.
    if (!substitute)
        return QCborValue(nullptr);
    const auto known = indexOf.constFind(substitute.get());
    const qsizetype index = known != indexOf.cend() ? *known : store(substitute);
    indexOf.insert(object.get(), index);
    return QCborValue(objectReferenceTag, index);
}

qsizetype KeyedArchiver::store(const ObjectRef& object)
{
    // The slot and index are reserved before the object writes its fields, because nested objects
    // append to the same array. For A holding B, A takes 0, B is appended as 1, and A's entry then
    // replaces the null at 0. A reference from B back to A finds index 0 instead of recursing
    // forever.
    const qsizetype index = objects.size();
    objects.append(QCborValue(nullptr));
    indexOf.insert(object.get(), index);
    seen.append(object);
    const ClassRef cls = Runtime::objectClass(object);
    if (!cls || !respondsToSelector(object, encodeSelector())) {
        // The slot stays null and the index is still returned, so encoding goes on and the
        // recorded error is what tells the caller.
        fail(QStringLiteral("an object of class %1 cannot be archived").arg(cls ? cls->name() : QStringLiteral("?")));
        return index;
    }
    if (secureCoding && !cls->supportsSecureCoding()) {
        fail(QStringLiteral("class %1 does not support secure coding").arg(cls->name()));
        return index;
    }
    scopes.emplace_back();
    try {
        send(object, encodeSelector(), {shared_from_this()});
    } catch (...) {
        // Without this pop, a caller that catches the exception would write its next keys into the
        // abandoned object's map.
        scopes.pop_back();
        throw;
    }
    QCborMap entry;
    entry.insert(classKey, cls->name());
    entry.insert(fieldsKey, scopes.back());
    scopes.pop_back();
    objects[index] = entry;
    return index;
}

// Keeps the first message, since later failures may only follow from it.
void KeyedArchiver::fail(const QString& message)
{
    if (!failure)
        failure = message;
}

void KeyedArchiver::put(const QString& key, QCborValue value)
{
    if (finished) {
        fail(QStringLiteral("encoding after finishEncoding (key %1)").arg(key));
        return;
    }
    scopes.back().insert(key, std::move(value));
}

KeyedUnarchiver::KeyedUnarchiver(Token, QCborMap top, QCborArray archived)
    : Object(nullptr), objects(std::move(archived)), scopes{std::move(top)}
{
}

// Checks the outer shape alone; entries of the object table are checked when instantiate() reaches
// them.
std::shared_ptr<KeyedUnarchiver> KeyedUnarchiver::create(const QByteArray& data, QString* error)
{
    QCborParserError parserError;
    const QCborValue root = QCborValue::fromCbor(data, &parserError);
    const QCborMap archive = root.toMap();
    const bool wellFormed = parserError.error == QCborError::NoError && root.isMap() &&
                            archive.value(formatKey).toString() == formatName &&
                            archive.value(versionKey).toInteger() == formatVersion && archive.value(topKey).isMap() &&
                            archive.value(objectsKey).isArray();
    if (!wellFormed) {
        if (error)
            *error = parserError.error == QCborError::NoError ? QStringLiteral("the data is not a keyed archive")
                                                              : parserError.errorString();
        return {};
    }
    return std::make_shared<KeyedUnarchiver>(Token(), archive.value(topKey).toMap(),
                                             archive.value(objectsKey).toArray());
}

std::shared_ptr<KeyedUnarchiver> KeyedUnarchiver::from(const Value& coder)
{
    return std::dynamic_pointer_cast<KeyedUnarchiver>(toObject(coder));
}

ObjectRef KeyedUnarchiver::decodeObject(const QString& key)
{
    return resolve(field(key));
}

ObjectList KeyedUnarchiver::decodeObjects(const QString& key)
{
    const QCborValue value = field(key);
    ObjectList list;
    // A missing key is an empty list, not a failure. Within a list, a null item stays as an empty
    // reference, so the other items keep their positions.
    if (value.isUndefined())
        return list;
    if (!value.isArray()) {
        fail(QStringLiteral("the value for %1 is not a list of objects").arg(key));
        return list;
    }
    for (const QCborValue& item : value.toArray())
        list.append(resolve(item));
    return list;
}

// A missing key gives false without recording an error; decodeInt64() and decodeString() likewise
// give 0 and an empty string.
bool KeyedUnarchiver::decodeBool(const QString& key) const
{
    return field(key).toBool();
}

qint64 KeyedUnarchiver::decodeInt64(const QString& key) const
{
    return field(key).toInteger();
}

QString KeyedUnarchiver::decodeString(const QString& key) const
{
    return field(key).toString();
}

// The stored CBOR type picks the kind of the result, so a value encoded as quint64 comes back as
// qint64.
Value KeyedUnarchiver::decodeValue(const QString& key)
{
    const QCborValue value = field(key);
    switch (value.type()) {
    case QCborValue::False:
    case QCborValue::True:
        return value.toBool();
    case QCborValue::Integer:
        return value.toInteger();
    case QCborValue::Double:
        return value.toDouble();
    case QCborValue::String:
        return value.toString();
    case QCborValue::ByteArray:
        return value.toByteArray();
    case QCborValue::Array:
        return decodeObjects(key);
    case QCborValue::Tag:
        return resolve(value);
    default:
        return {};
    }
}

ObjectRef KeyedUnarchiver::resolve(const QCborValue& value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isTag() || value.tag() != objectReferenceTag || !value.taggedValue().isInteger()) {
        fail(QStringLiteral("the value is not an object reference"));
        return {};
    }
    return instantiate(value.taggedValue().toInteger());
}

// Builds the object at an index on first use and then hands out the same instance, so shared
// references stay shared.
ObjectRef KeyedUnarchiver::instantiate(qsizetype index)
{
    if (index < 0 || index >= objects.size()) {
        fail(QStringLiteral("object reference %1 is out of range").arg(index));
        return {};
    }
    if (const auto known = decoded.constFind(index); known != decoded.cend())
        return *known;
    // There is no finished object to hand out until "initWithCoder:" returns. If object 0 refers
    // to 1 and 1 refers back to 0, the second request for 0 ends here instead of recursing without
    // end.
    if (decoding.contains(index)) {
        fail(QStringLiteral("object %1 refers to itself while being decoded").arg(index));
        return {};
    }
    const QCborMap entry = objects.at(index).toMap();
    const QString className = entry.value(classKey).toString();
    const ClassRef cls = classNamed(className);
    if (!cls) {
        fail(QStringLiteral("class %1 is not registered").arg(className));
        return {};
    }
    // Checked before an instance is created, so no decoding code of a refused class runs.
    if (secureCoding && !cls->supportsSecureCoding()) {
        fail(QStringLiteral("class %1 does not support secure coding").arg(className));
        return {};
    }
    if (!instancesRespondToSelector(cls, initSelector())) {
        fail(QStringLiteral("class %1 cannot be decoded").arg(className));
        return {};
    }
    decoding.insert(index);
    scopes.push_back(entry.value(fieldsKey).toMap());
    ObjectRef object;
    try {
        object = toObject(send(createInstance(cls), initSelector(), {shared_from_this()}));
    } catch (...) {
        // fail() itself may throw from a nested decode, so both the scope and the in-progress mark
        // are undone; otherwise later reads would use the wrong keys and this index would look
        // like a cycle.
        scopes.pop_back();
        decoding.remove(index);
        throw;
    }
    scopes.pop_back();
    decoding.remove(index);
    if (!object) {
        fail(QStringLiteral("an object of class %1 could not be decoded").arg(className));
        return {};
    }
    // Caches what the initializer returned, which need not be the instance it was sent to. Failed
    // objects are not cached, so another reference tries again.
    decoded.insert(index, object);
    return object;
}

void KeyedUnarchiver::fail(const QString& message)
{
    if (!failure)
        failure = message;
    // With the other policy this returns normally, so each caller has to give back an empty value
    // itself after failing.
    if (policy == DecodingFailurePolicy::RaiseException)
        throw Exception(QStringLiteral("NSInvalidUnarchiveOperationException"), message);
}

// The counterpart of KeyedArchiver::encode(): no scope is pushed, so outside a nested decode the
// class reads the top-level keys.
ObjectRef initWithCoder(const ClassRef& cls, const std::shared_ptr<KeyedUnarchiver>& coder)
{
    if (!cls || !coder)
        return {};
    return toObject(send(createInstance(cls), initSelector(), {ObjectRef(coder)}));
}

} // namespace Runtime
