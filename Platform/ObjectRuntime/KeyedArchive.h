#pragma once

#include "ObjectRuntime.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QSet>

#include <vector>

// A keyed archive of runtime objects: each class writes and reads its own
// keys ("encodeWithCoder:" and "initWithCoder:" take the coder as their one
// argument), nested objects are stored once each and referred to by index.
namespace Runtime {

class KeyedArchiver;

// Sees every object before it is encoded and may give another in its place.
class KeyedArchiverDelegate {
public:
    virtual ~KeyedArchiverDelegate() = default;
    virtual ObjectRef willEncodeObject(KeyedArchiver& archiver, const ObjectRef& object) = 0;
};

class KeyedArchiver : public Object {
    struct Token {
        explicit Token() = default;
    };

public:
    KeyedArchiver(Token, bool requiringSecureCoding);
    [[nodiscard]] static std::shared_ptr<KeyedArchiver> create(bool requiringSecureCoding = true);
    // The coder passed to an "encodeWithCoder:" implementation, or nothing.
    [[nodiscard]] static std::shared_ptr<KeyedArchiver> from(const Value& coder);

    void setDelegate(std::shared_ptr<KeyedArchiverDelegate> archiverDelegate)
    {
        delegate = std::move(archiverDelegate);
    }
    [[nodiscard]] bool requiresSecureCoding() const { return secureCoding; }

    // Lets the object write its keys at the top level of the archive.
    void encode(const ObjectRef& object);

    void encodeObject(const QString& key, const ObjectRef& object);
    void encodeObjects(const QString& key, const ObjectList& objects);
    void encodeBool(const QString& key, bool value);
    void encodeInt64(const QString& key, qint64 value);
    void encodeString(const QString& key, const QString& value);
    // Any value but a block (which cannot be archived and records an error).
    void encodeValue(const QString& key, const Value& value);

    void finishEncoding();
    [[nodiscard]] std::optional<QString> error() const { return failure; }
    // Finishes encoding when that has not happened yet.
    [[nodiscard]] QByteArray encodedData();

private:
    QCborValue reference(const ObjectRef& object);
    qsizetype store(const ObjectRef& object);
    void fail(const QString& message);
    void put(const QString& key, QCborValue value);

    bool secureCoding;
    bool finished = false;
    std::shared_ptr<KeyedArchiverDelegate> delegate;
    std::optional<QString> failure;
    QHash<const Object*, qsizetype> indexOf;
    ObjectList seen; // keeps every encoded object alive so no address is reused meanwhile
    QCborArray objects;
    std::vector<QCborMap> scopes{QCborMap()};
    QByteArray data;
};

enum class DecodingFailurePolicy { RaiseException, SetErrorAndReturn };

class KeyedUnarchiver : public Object {
    struct Token {
        explicit Token() = default;
    };

public:
    KeyedUnarchiver(Token, QCborMap top, QCborArray objects);
    // Nothing, with the reason in error, when the data is not an archive.
    [[nodiscard]] static std::shared_ptr<KeyedUnarchiver> create(const QByteArray& data, QString* error = nullptr);
    // The coder passed to an "initWithCoder:" implementation, or nothing.
    [[nodiscard]] static std::shared_ptr<KeyedUnarchiver> from(const Value& coder);

    void setRequiresSecureCoding(bool required) { secureCoding = required; }
    void setDecodingFailurePolicy(DecodingFailurePolicy failurePolicy) { policy = failurePolicy; }

    ObjectRef decodeObject(const QString& key);
    ObjectList decodeObjects(const QString& key);
    bool decodeBool(const QString& key) const;
    qint64 decodeInt64(const QString& key) const;
    QString decodeString(const QString& key) const;
    Value decodeValue(const QString& key);

    [[nodiscard]] std::optional<QString> error() const { return failure; }

private:
    [[nodiscard]] QCborValue field(const QString& key) const { return scopes.back().value(key); }
    ObjectRef resolve(const QCborValue& value);
    ObjectRef instantiate(qsizetype index);
    void fail(const QString& message);

    bool secureCoding = false;
    DecodingFailurePolicy policy = DecodingFailurePolicy::RaiseException;
    std::optional<QString> failure;
    QCborArray objects;
    QHash<qsizetype, ObjectRef> decoded;
    QSet<qsizetype> decoding;
    std::vector<QCborMap> scopes;
};

// A new instance of the class built by its "initWithCoder:" from the
// unarchiver's top level; nothing when that gives no object.
ObjectRef initWithCoder(const ClassRef& cls, const std::shared_ptr<KeyedUnarchiver>& coder);

} // namespace Runtime
