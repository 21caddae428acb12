/*
 * Asks the desktop portal over D-Bus for a file to open or a place to save, and turns to the
 * fallback chooser when the bus is not connected or the call fails. ask() makes one PortalAnswer
 * per question, which holds the completion and is a child of the caller's context. Two replies
 * matter: the method call's own, used only to notice an error, and the Response signal, whose
 * result take() hands to the completion.
 */
#include "PortalFileChooser.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>
#include <QVariantMap>

namespace {

// One filter as the portal takes it: a(sa(us)), its patterns globs (0).
struct PortalPattern {
    uint kind = 0;
    QString glob;
};

struct PortalFilter {
    QString name;
    QList<PortalPattern> patterns;
};

} // namespace

// QVariant::fromValue and the D-Bus registration need these declarations, and the macro must stand
// at global scope, so the anonymous namespace is closed and reopened around it.
Q_DECLARE_METATYPE(PortalPattern)
Q_DECLARE_METATYPE(PortalFilter)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalPattern& pattern)
{
    // The members must be written in the order of the signature (us): kind, then glob.
    argument.beginStructure();
    argument << pattern.kind << pattern.glob;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter)
{
    argument.beginStructure();
    argument << filter.name << filter.patterns;
    argument.endStructure();
    return argument;
}

// Never read: the portal only receives filters.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalPattern&)
{
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter&)
{
    return argument;
}

// Waits for the portal's answer to one question; goes with its context.
class PortalAnswer : public QObject {
    Q_OBJECT

public:
    PortalAnswer(FileChooser::Completion done, QObject* context) : QObject(context), completion(std::move(done)) {}

    FileChooser::Completion completion;

public Q_SLOTS:
    void take(uint response, const QVariantMap& results)
    {
        const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
        // Without any URI, value(0) gives an empty string and so a URL that is not local; the
        // completion then gets nothing, even when the response is 0.
        const QUrl url(uris.value(0));
        // 1 and 2: the person cancelled, or the portal gave up.
        const bool chosen = response == 0 && url.isLocalFile();
        // Only schedules the deletion, so the completion can still be called on the next line.
        deleteLater();
        completion(chosen ? std::optional<QString>(url.toLocalFile()) : std::nullopt);
    }
};

} // namespace

PortalFileChooser::PortalFileChooser(QDBusConnection bus, FileChooser& fallback)
    : m_bus(std::move(bus)), m_fallback(fallback)
{
    // QtDBus can marshal a custom type only once it is registered; the lists need it too, as the
    // filters go out as a(sa(us)).
    qDBusRegisterMetaType<PortalPattern>();
    qDBusRegisterMetaType<QList<PortalPattern>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();
}

void PortalFileChooser::openFile(const Request& request, QObject* context, Completion completion)
{
    ask(false, request, context, std::move(completion));
}

void PortalFileChooser::saveFile(const Request& request, QObject* context, Completion completion)
{
    ask(true, request, context, std::move(completion));
}

void PortalFileChooser::ask(bool saving, const Request& request, QObject* context, Completion completion)
{
    if (!m_bus.isConnected()) {
        saving ? m_fallback.saveFile(request, context, std::move(completion))
               : m_fallback.openFile(request, context, std::move(completion));
        return;
    }
    // The answer comes on a path known before asking, so that it cannot
    // come before it is listened for.
    const QString token = QStringLiteral("quillo%1").arg(++m_asked);
    // A unique name ":1.42" becomes "1_42", so with the token "quillo3" the request path ends in
    // "/request/1_42/quillo3".
    const QString sender = m_bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    auto* answer = new PortalAnswer(std::move(completion), context);
    m_bus.connect(QLatin1String(service), requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                  QStringLiteral("Response"), answer, SLOT(take(uint, QVariantMap)));

    const QList<PortalFilter> filters{{request.filterName, {{0, request.pattern}}}};
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("filters"), QVariant::fromValue(filters)}};
    if (saving)
        options.insert(QStringLiteral("current_name"), request.suggestedName);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path), QLatin1String(interface),
                                       saving ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    call << QString() << request.title << options;
    // The watcher is a child of the answer, so both go with the context and the lambda cannot run
    // after the context is gone.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), answer);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, answer,
                     [this, saving, request, context, answer, watcher] {
                         watcher->deleteLater();
                         // Success means only that the call was accepted; the answer stays alive
                         // for the Response signal.
                         if (!watcher->isError())
                             return;
                         // No portal: the dialog asks instead.
                         Completion done = std::move(answer->completion);
                         // With its completion moved out, the answer is done, and the fallback
                         // alone reports the result.
                         answer->deleteLater();
                         saving ? m_fallback.saveFile(request, context, std::move(done))
                                : m_fallback.openFile(request, context, std::move(done));
                     });
}

#include "PortalFileChooser.moc"
