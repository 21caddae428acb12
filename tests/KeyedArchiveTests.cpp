/*
 * Takes objects through a keyed archive and back, with classes registered at run time whose coding
 * methods are the plain functions here. A result object holds a list of descriptors: archive()
 * encodes it as the root, and decodedDescriptors() reads the bytes into a new instance of the same
 * class. Encoding has to be finished before the bytes are taken. Besides the intact trip, the
 * tests cover substitution by a delegate, failures on both sides and data that is no archive.
 */
#include "KeyedArchive.h"

#include <QCborValue>

#include <gtest/gtest.h>

using namespace Runtime;

namespace {

const QString kindKey = QStringLiteral("kind");
const QString transparentKey = QStringLiteral("transparent");
const QString styleKey = QStringLiteral("style");
const QString descriptorsKey = QStringLiteral("descriptors");

// The coder arrives as the first argument, and the keys serve as property names as well.
// decodeDescriptor must ask for the same keys with the same types; a missing kind is stored as an
// empty string.
Value encodeDescriptor(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    const auto coder = KeyedArchiver::from(arguments.value(0));
    coder->encodeString(kindKey, toString(self->property(kindKey)).value_or(QString()));
    coder->encodeBool(transparentKey, toBool(self->property(transparentKey)));
    coder->encodeInt64(styleKey, toInt64(self->property(styleKey)));
    return {};
}

Value decodeDescriptor(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    const auto coder = KeyedUnarchiver::from(arguments.value(0));
    self->setProperty(kindKey, coder->decodeString(kindKey));
    self->setProperty(transparentKey, coder->decodeBool(transparentKey));
    self->setProperty(styleKey, coder->decodeInt64(styleKey));
    return self;
}

Value encodeResult(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    KeyedArchiver::from(arguments.value(0))->encodeValue(descriptorsKey, self->property(descriptorsKey));
    return {};
}

Value decodeResult(const ObjectRef& self, const Selector&, const QList<Value>& arguments)
{
    self->setProperty(descriptorsKey, KeyedUnarchiver::from(arguments.value(0))->decodeObjects(descriptorsKey));
    return self;
}

// The first registration of a name wins: a later call gets the known class back, and the methods
// and secure flag it passes are ignored. A variant with other behaviour therefore needs a name of
// its own.
ClassRef codingClass(const QString& name, Implementation encoder, Implementation decoder, bool secure)
{
    if (ClassRef known = classNamed(name))
        return known;
    const ClassRef cls = registerClass(name);
    cls->setSupportsSecureCoding(secure);
    addInstanceMethod(cls, selectorNamed(QStringLiteral("encodeWithCoder:")), QStringLiteral("v@:@"), encoder);
    addInstanceMethod(cls, selectorNamed(QStringLiteral("initWithCoder:")), QStringLiteral("@@:@"), decoder);
    return cls;
}

ClassRef resultClass()
{
    return codingClass(QStringLiteral("ArchiveTestResult"), encodeResult, decodeResult, true);
}

ClassRef descriptorClass()
{
    return codingClass(QStringLiteral("ArchiveTestDescriptor"), encodeDescriptor, decodeDescriptor, true);
}

ObjectRef descriptor(const ClassRef& cls, const QString& kind)
{
    const ObjectRef object = createInstance(cls);
    object->setProperty(kindKey, kind);
    object->setProperty(transparentKey, false);
    object->setProperty(styleKey, qint64(0));
    return object;
}

ObjectRef result(const ObjectList& descriptors)
{
    const ObjectRef object = createInstance(resultClass());
    object->setProperty(descriptorsKey, descriptors);
    return object;
}

// The delegate has to be in place before encode(), which consults it. With secure set to false the
// archiver also accepts classes that do not declare secure coding, which the decoding test needs
// for its input.
QByteArray archive(const ObjectRef& root, std::shared_ptr<KeyedArchiverDelegate> delegate = {}, bool secure = true)
{
    const auto archiver = KeyedArchiver::create(secure);
    archiver->setDelegate(std::move(delegate));
    archiver->encode(root);
    archiver->finishEncoding();
    EXPECT_FALSE(archiver->error()) << archiver->error().value_or(QString()).toStdString();
    return archiver->encodedData();
}

// Gives null for data that create() refuses. Otherwise failures are recorded in error() instead of
// being thrown, so a test can look at what was still decoded.
std::shared_ptr<KeyedUnarchiver> reader(const QByteArray& data)
{
    auto unarchiver = KeyedUnarchiver::create(data);
    if (unarchiver) {
        unarchiver->setRequiresSecureCoding(true);
        unarchiver->setDecodingFailurePolicy(DecodingFailurePolicy::SetErrorAndReturn);
    }
    return unarchiver;
}

// The root's fields lie at the top level of the archive, so the unarchiver itself can be handed to
// initWithCoder() as the coder, and a test can also read the descriptors without the root.
ObjectList decodedDescriptors(const QByteArray& data)
{
    const auto unarchiver = reader(data);
    EXPECT_NE(unarchiver, nullptr);
    const ObjectRef decoded = initWithCoder(resultClass(), unarchiver);
    EXPECT_FALSE(unarchiver->error()) << unarchiver->error().value_or(QString()).toStdString();
    EXPECT_NE(decoded, nullptr);
    return decoded ? std::get<ObjectList>(decoded->property(descriptorsKey)) : ObjectList();
}

// Replaces descriptors of one kind by transparent copies, counting its calls.
struct TransparentCopies : KeyedArchiverDelegate {
    ObjectRef willEncodeObject(KeyedArchiver&, const ObjectRef& object) override
    {
        // Counted before the kind is checked, so objects passed through unchanged count too.
        ++calls;
        if (toString(object->property(kindKey)) != QStringLiteral("QuilloWidget"))
            return object;
        // Works on a copy of the same class: the caller's object stays untouched and the usual
        // encoder still applies.
        const ObjectRef copy = copyProperties(object, objectClass(object));
        copy->setProperty(transparentKey, true);
        copy->setProperty(styleKey, qint64(1));
        return copy;
    }
    int calls = 0;
};

} // namespace

TEST(KeyedArchive, RoundTripKeepsTheGraphAndSharedObjects)
{
    // The flag and the style differ from the values descriptor() sets, so a field lost on the way
    // shows up. The object is listed at both ends to check that its identity survives.
    const ObjectRef shared = descriptor(descriptorClass(), QStringLiteral("QuilloWidget27"));
    shared->setProperty(transparentKey, true);
    shared->setProperty(styleKey, qint64(7));
    const ObjectList descriptors =
        decodedDescriptors(archive(result({shared, descriptor(descriptorClass(), QStringLiteral("Other")), shared})));

    ASSERT_EQ(descriptors.size(), 3);
    EXPECT_EQ(objectClass(descriptors[0]), descriptorClass());
    EXPECT_NE(descriptors[0], shared) << "decoding builds new instances";
    EXPECT_EQ(descriptors[0], descriptors[2]) << "one object stored once stays one object";
    EXPECT_EQ(toString(descriptors[0]->property(kindKey)), QStringLiteral("QuilloWidget27"));
    EXPECT_TRUE(toBool(descriptors[0]->property(transparentKey)));
    EXPECT_EQ(toInt64(descriptors[0]->property(styleKey)), 7);
    EXPECT_EQ(toString(descriptors[1]->property(kindKey)), QStringLiteral("Other"));
    EXPECT_FALSE(toBool(descriptors[1]->property(transparentKey)));
}

TEST(KeyedArchive, DelegateSubstitutesEachObjectOnce)
{
    const ObjectRef widget = descriptor(descriptorClass(), QStringLiteral("QuilloWidget"));
    const ObjectRef other = descriptor(descriptorClass(), QStringLiteral("Other"));
    const auto delegate = std::make_shared<TransparentCopies>();
    const ObjectRef root = result({widget, other, widget});
    const ObjectList descriptors = decodedDescriptors(archive(root, delegate));

    // Three entries but two distinct objects make two calls; the root is not offered to the
    // delegate, or the count would be three.
    EXPECT_EQ(delegate->calls, 2) << "the same object asks the delegate once";
    ASSERT_EQ(descriptors.size(), 3);
    EXPECT_EQ(descriptors[0], descriptors[2]);
    EXPECT_TRUE(toBool(descriptors[0]->property(transparentKey)));
    EXPECT_EQ(toInt64(descriptors[0]->property(styleKey)), 1);
    EXPECT_FALSE(toBool(descriptors[1]->property(transparentKey)));
    EXPECT_FALSE(toBool(widget->property(transparentKey))) << "the original is left as it was";
}

TEST(KeyedArchive, EncodingFailuresAreRecorded)
{
    const ClassRef insecure =
        codingClass(QStringLiteral("ArchiveTestInsecure"), encodeDescriptor, decodeDescriptor, false);
    const ClassRef uncodable = registerClass(QStringLiteral("ArchiveTestUncodable"));
    struct Case {
        const char* name;
        ObjectRef member;
    };
    const Case cases[] = {
        {"class without secure coding", descriptor(insecure, QStringLiteral("QuilloWidget"))},
        {"class without encodeWithCoder:", createInstance(uncodable)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archiver = KeyedArchiver::create(true);
        // The faulty member sits inside the list, so its error has to reach the archiver from
        // below the root, without an exception.
        EXPECT_NO_THROW(archiver->encode(result({c.member})));
        archiver->finishEncoding();
        EXPECT_TRUE(archiver->error());
    }
    const auto archiver = KeyedArchiver::create(true);
    archiver->encodeValue(QStringLiteral("block"), makeBlock([](const QList<Value>&) { return Value(); }));
    EXPECT_TRUE(archiver->error()) << "blocks are not archived";
}

TEST(KeyedArchive, DecodingFailuresGiveNothingWithAnError)
{
    const ClassRef vanishing =
        codingClass(QStringLiteral("ArchiveTestVanishing"), encodeDescriptor, decodeDescriptor, true);
    const ClassRef insecure =
        codingClass(QStringLiteral("ArchiveTestInsecureDecode"), encodeDescriptor, decodeDescriptor, false);
    const QByteArray withVanishing = archive(result({descriptor(vanishing, QStringLiteral("QuilloWidget"))}));
    const QByteArray withInsecure =
        archive(result({descriptor(insecure, QStringLiteral("QuilloWidget"))}), nullptr, false);
    // Done after the archive is written: the bytes then name a class that the registry no longer
    // knows.
    unregisterClass(QStringLiteral("ArchiveTestVanishing"));

    const std::pair<const char*, QByteArray> cases[] = {{"unregistered class", withVanishing},
                                                        {"class without secure coding", withInsecure}};
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        const auto quiet = reader(data);
        ASSERT_NE(quiet, nullptr);
        ObjectList decoded;
        EXPECT_NO_THROW(decoded = quiet->decodeObjects(descriptorsKey));
        EXPECT_TRUE(quiet->error());
        // The failed object keeps its place as a null, so the list has one entry rather than none.
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0], nullptr);

        // A new unarchiver, because the first one already carries an error and was switched away
        // from raising.
        auto raising = KeyedUnarchiver::create(data);
        raising->setRequiresSecureCoding(true);
        EXPECT_THROW(raising->decodeObjects(descriptorsKey), Exception) << "the default policy raises";
    }
}

TEST(KeyedArchive, MalformedDataGivesNoUnarchiver)
{
    // From nothing at all to nearly right: no bytes, plain text, valid CBOR that is not a map, a
    // map naming another format, and a real archive short of its last three bytes.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArrayLiteral("not an archive"),
        QCborValue(QStringLiteral("a string")).toCbor(),
        QCborValue(QCborMap{{QStringLiteral("format"), QStringLiteral("other")}}).toCbor(),
        archive(result({})).chopped(3),
    };
    for (const QByteArray& data : cases) {
        // Declared inside the loop, so a message left by the row before cannot satisfy the check.
        QString error;
        EXPECT_EQ(KeyedUnarchiver::create(data, &error), nullptr) << data.toHex().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}
