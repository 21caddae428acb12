/*
 * Answers application searches and icon requests through completions. Both methods first pass a
 * call made on another thread to the relay, then try the answers that need no network, and only
 * then fetch through the transport. Answers found at once are queued, so the completion does not
 * run while its caller is still inside the call. Decoded search results fill the cache that later
 * searches consult first.
 */
#include "AppStoreApplicationSearch.h"

#include "AppStoreEndpoints.h"
#include "AppStoreResponseDecoder.h"
#include "InstalledApplicationEntries.h"
#include "MainThreadRelay.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace {

// Runs a caller's completion once, in its context's thread, with
// `cancelled` in place of the result when the token was cancelled by then.
template <typename Result> class Completion {
public:
    Completion(QObject* owner, QObject* context, std::function<void(const Result&)> function,
               CancellationToken cancellation)
        : m_target(context ? context : owner), m_function(std::move(function)), m_cancellation(std::move(cancellation))
    {
    }

    // `queued`: the caller is still inside the call that started the work.
    void operator()(Result result, bool queued = false) const
    {
        QObject* target = m_target.data();
        if (!target)
            return; // the context is gone, and nobody is waiting
        // The token is read when this runs, not when it is queued: a good result cancelled while
        // waiting in the event loop still arrives as cancelled.
        auto run = [function = m_function, cancellation = m_cancellation, result = std::move(result)] {
            function(cancellation.isCancelled() ? Result(AppStoreError::cancelled()) : result);
        };
        // A direct call needs both a later answer and the target's own thread. Otherwise the
        // target's event loop makes the call, and Qt drops it if the target is destroyed first.
        if (!queued && target->thread() == QThread::currentThread())
            run();
        else
            QMetaObject::invokeMethod(target, std::move(run), Qt::QueuedConnection);
    }

private:
    // Weak, so an answer that comes after the context's destruction is dropped. Without a context
    // the owner takes its place.
    QPointer<QObject> m_target;
    std::function<void(const Result&)> m_function;
    CancellationToken m_cancellation;
};

AppStoreApplicationSearch::IconResult readShippedIcon(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // One check after the read covers a failed open and a failed read alike; an empty file is no
    // error and gives empty bytes.
    if (file.error() != QFileDevice::NoError)
        return AppStoreError{AppStoreError::Kind::fileRead, QStringLiteral("%1: %2").arg(path, file.errorString())};
    return std::optional<QByteArray>(std::move(bytes));
}

} // namespace

AppStoreApplicationSearch::AppStoreApplicationSearch(QObject* parent) : QObject(parent), m_transport(this) {}

AppStoreApplicationSearch::~AppStoreApplicationSearch() = default;

void AppStoreApplicationSearch::search(const QString& name, const QString& country, QObject* context,
                                       std::function<void(const SearchResult&)> completion,
                                       const CancellationToken& cancellation)
{
    // The lambda copies the arguments, because the caller's references may be gone when the call
    // is repeated.
    if (MainThreadRelay::postFromOtherThread(this, context, [=, this](QObject* liveContext) {
            search(name, country, liveContext, completion, cancellation);
        }))
        return;
    const Completion<SearchResult> finish(this, context, std::move(completion), cancellation);
    // The trimmed term is also the cache key, so " Maps " and "Maps" share one entry.
    const QString term = name.trimmed();
    // A blank name or another country code gives an empty list, not an error, and sends no
    // request.
    if (term.isEmpty() || (country != QLatin1String("cn") && country != QLatin1String("us"))) {
        finish(Entries(), true);
        return;
    }
    if (const auto hit = m_cache.find(country, term)) {
        finish(*hit, true);
        return;
    }
    auto url = AppStoreEndpoints::searchURL(term, country);
    if (const auto* failure = std::get_if<AppStoreError>(&url)) {
        finish(*failure, true);
        return;
    }
    m_transport.fetch(std::get<QUrl>(url), cancellation, [this, country, term, finish](AppStoreTransport::Body body) {
        if (auto* failure = std::get_if<AppStoreError>(&body)) {
            finish(std::move(*failure));
            return;
        }
        SearchResult result = AppStoreResponseDecoder::decode(std::get<QByteArray>(body));
        // Only a decoded list is kept, even an empty one; after an error the same search asks the
        // network again.
        if (const auto* entries = std::get_if<Entries>(&result))
            m_cache.insert(country, term, *entries);
        finish(std::move(result));
    });
}

void AppStoreApplicationSearch::iconData(const ApplicationCatalogEntry& entry, QObject* context,
                                         std::function<void(const IconResult&)> completion,
                                         const CancellationToken& cancellation)
{
    if (MainThreadRelay::postFromOtherThread(
            this, context, [=, this](QObject* liveContext) { iconData(entry, liveContext, completion, cancellation); }))
        return;
    const Completion<IconResult> finish(this, context, std::move(completion), cancellation);
    // The first source present decides: shipped file, installed icon, then artwork. A shipped file
    // that cannot be read therefore ends in an error and does not fall through to a download.
    if (const auto shipped = entry.bundledIconURL()) {
        finish(readShippedIcon(shipped->toLocalFile()), true);
        return;
    }
    if (entry.installedIcon) {
        finish(InstalledApplicationEntries::importedPNG(*entry.installedIcon), true);
        return;
    }
    if (!entry.artworkURL ||
        !AppStoreEndpoints::isArtworkURL(*entry.artworkURL, AppStoreEndpoints::artworkHostSuffix())) {
        // Having no usable artwork URL counts as success without an icon: the result holds an
        // empty optional, not an AppStoreError.
        finish(std::optional<QByteArray>(), true);
        return;
    }
    // Credentials written into a URL would be sent; the artwork needs none.
    m_transport.fetch(entry.artworkURL->adjusted(QUrl::RemoveUserInfo), cancellation,
                      [finish](AppStoreTransport::Body body) {
                          if (auto* failure = std::get_if<AppStoreError>(&body))
                              finish(std::move(*failure));
                          else
                              finish(std::optional<QByteArray>(std::move(std::get<QByteArray>(body))));
                      });
}
