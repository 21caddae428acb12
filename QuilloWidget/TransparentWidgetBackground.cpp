#include "TransparentWidgetBackground.h"

#include "QUDescriptorEncodingPolicy.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

using namespace Runtime;

namespace {

const QString exportedObjectClassName = QStringLiteral("_TtCC9WidgetKit24WidgetExtensionXPCServer14ExportedObject");
const QString resultClassName = QStringLiteral("_TtC9WidgetKit21DescriptorFetchResult");
const QString deliverySelectorName = QStringLiteral("getAllCurrentDescriptorsWithCompletion:");

// Installation happens at most once per process; the lock makes the load
// attempt and the two later ones on the main thread agree on which one wins.
struct Installation {
    std::mutex mutex;
    bool installed = false;
    Implementation previous;

    static Installation& shared()
    {
        static Installation installation;
        return installation;
    }
};

Implementation previousImplementation()
{
    // Copies the implementation out so that the caller runs it with the lock released; the mutex
    // is not recursive, and an install attempt made during that call would otherwise deadlock.
    auto& installation = Installation::shared();
    const std::lock_guard lock(installation.mutex);
    return installation.previous;
}

bool hasDeliveryShape(const MethodRef& method)
{
    // The count of 3 includes the receiver and the selector, so the completion block is argument
    // 2. Its type may be encoded as a plain object, "@", or as a block, "@?".
    if (!method || numberOfArguments(method) != 3 || returnType(method) != QStringLiteral("v"))
        return false;
    const QString completion = argumentType(method, 2);
    return completion == QStringLiteral("@") || completion == QStringLiteral("@?");
}

void logSkipped(const QString& exceptionName)
{
    std::fprintf(stderr, "Quillo background configuration skipped: %s\n", exceptionName.toUtf8().constData());
}

ObjectRef decodedCopy(const ClassRef& resultClass, const QByteArray& data)
{
    const auto reader = QUReader(data);
    if (!reader)
        return {};
    // QUReader() sets a policy that records decoding failures, so the error has to be read after
    // decoding: a non-null copy alone does not prove that the archive was read without one.
    const ObjectRef copy = initWithCoder(resultClass, reader);
    if (!copy || reader->error() || !isKindOfClass(copy, resultClass))
        return {};
    return copy;
}

// The answer with this extension's descriptions made transparent, or the
// answer itself when anything about it is not as expected.
Value rewritten(const Value& answer)
{
    try {
        const ObjectRef result = toObject(answer);
        const ClassRef resultClass = classNamed(resultClassName);
        const ClassRef descriptorClass = classNamed(QStringLiteral("CHSWidgetDescriptor"));
        if (!result || !resultClass || !descriptorClass || !isKindOfClass(result, resultClass) ||
            !respondsToSelector(result, selectorNamed(QStringLiteral("encodeWithCoder:"))) ||
            !instancesRespondToSelector(resultClass, selectorNamed(QStringLiteral("initWithCoder:"))))
            return answer;
        const auto policy = std::make_shared<QUDescriptorEncodingPolicy>();
        const auto archiver = KeyedArchiver::create(true);
        archiver->setDelegate(policy);
        archiver->encode(result);
        archiver->finishEncoding();
        // Both flags are read only after finishEncoding(), once the policy has seen the whole
        // result. An answer in which the policy changed nothing goes back as it is, without being
        // decoded.
        if (archiver->error() || policy->unsupported || !policy->changed)
            return answer;
        const ObjectRef copy = decodedCopy(resultClass, archiver->encodedData());
        return copy ? Value(copy) : answer;
    } catch (const Exception& exception) {
        logSkipped(exception.name);
        return answer;
    }
}

// How long after a load its last attempt comes: a second, for a framework
// registered late; the host's "load" uses the last load's.
std::atomic<std::chrono::milliseconds::rep> lateAttemptMilliseconds = 1000;

Value bootstrapLoad(const ObjectRef&, const Selector&, const QList<Value>&)
{
    QUTryInstallBackgroundConfiguration();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return {};
    QMetaObject::invokeMethod(
        application, [] { QUTryInstallBackgroundConfiguration(); }, Qt::QueuedConnection);
    QTimer::singleShot(std::chrono::milliseconds(lateAttemptMilliseconds.load()), application,
                       [] { QUTryInstallBackgroundConfiguration(); });
    return {};
}

} // namespace

void QUTryInstallBackgroundConfiguration()
{
    auto& installation = Installation::shared();
    const std::lock_guard lock(installation.mutex);
    if (installation.installed)
        return;
    const ClassRef exportedObject = classNamed(exportedObjectClassName);
    if (!exportedObject)
        return;
    const MethodRef method = instanceMethod(exportedObject, selectorNamed(deliverySelectorName));
    if (!hasDeliveryShape(method))
        return;
    const Implementation current = getImplementation(method);
    // Saving the wrapper as its own predecessor would make QUProvideDescriptors() call itself
    // without end.
    if (current.isNull() || current == Implementation(QUProvideDescriptors))
        return;
    // The lock is still held, so a delivery that enters the wrapper right after the swap waits in
    // previousImplementation() and then finds the saved value.
    installation.previous = current;
    setImplementation(method, QUProvideDescriptors);
    installation.installed = true;
}

Value QUProvideDescriptors(const ObjectRef& self, const Selector& selector, const QList<Value>& arguments)
{
    const Implementation previous = previousImplementation();
    if (previous.isNull())
        return {};
    // The list leaves out the receiver and the selector, so the block is element 0 here although
    // hasDeliveryShape() finds its type at index 2.
    const BlockRef completion = toBlock(arguments.value(0));
    if (!completion)
        return previous(self, selector, {Value()});
    // The caller's block is captured by value, since the old implementation may invoke the wrapper
    // after this function has returned.
    const BlockRef wrapper = makeBlock([completion](const QList<Value>& results) {
        invokeBlock(completion, {rewritten(results.value(0))});
        return Value();
    });
    return previous(self, selector, {wrapper});
}

bool QUSetterMatches(const ObjectRef& object, const Selector& selector, const QString& typeCode)
{
    const MethodRef method = instanceMethod(objectClass(object), selector);
    if (!method || numberOfArguments(method) != 3)
        return false;
    const QString argument = argumentType(method, 2);
    const std::optional<int> size = sizeOfEncodedType(argument);
    if (argument.isEmpty() || !size)
        return false;
    const QChar first = argument.front();
    // Letter and size must both fit. For "B" a letter from "BcC" has to take 1 byte; for other
    // codes "q" with 8 bytes passes, while "i" with 4 is refused.
    const bool argumentMatches = typeCode == QStringLiteral("B")
                                     ? QStringView(u"BcC").contains(first) && *size == 1
                                     : QStringView(u"cCsSiIlLqQ").contains(first) && *size == 8;
    return argumentMatches && returnType(method) == QStringLiteral("v");
}

std::shared_ptr<KeyedUnarchiver> QUReader(const QByteArray& data)
{
    QString error;
    auto reader = KeyedUnarchiver::create(data, &error);
    if (!reader || !error.isEmpty())
        return {};
    reader->setRequiresSecureCoding(true);
    reader->setDecodingFailurePolicy(DecodingFailurePolicy::SetErrorAndReturn);
    return reader;
}

void QULoadTransparentWidgetBootstrap(std::chrono::milliseconds lateAttempt)
{
    lateAttemptMilliseconds = lateAttempt.count();
    // Registered once, so the host can send "load" as well; every later load
    // does nothing once the hook is installed.
    [[maybe_unused]] static const bool registered = [] {
        const ClassRef bootstrap = registerClass(QStringLiteral("QUTransparentWidgetBootstrap"));
        return bootstrap &&
               addClassMethod(bootstrap, selectorNamed(QStringLiteral("load")), QStringLiteral("v@:"), bootstrapLoad);
    }();
    bootstrapLoad({}, selectorNamed(QStringLiteral("load")), {});
}

void QUResetBackgroundConfigurationForTesting()
{
    auto& installation = Installation::shared();
    const std::lock_guard lock(installation.mutex);
    installation.installed = false;
    installation.previous = Implementation();
}
