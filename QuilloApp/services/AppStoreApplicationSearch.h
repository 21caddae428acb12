#pragma once

#include "ApplicationCatalogEntry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;

// Why an App Store operation has no answer. Screens map the kind to one
// state each; the description is English, for the tool and for logs.
struct AppStoreError {
    enum class Kind {
        transport,         // no connection, TLS refused, timeout, connection lost
        cancelled,         // the caller's token was cancelled
        badServerResponse, // a status other than 200, or a body over the limit
        decoding,          // not the search response it should be
        fileRead,          // a shipped icon file could not be read
    };
    Kind kind;
    QString description;
};

// Emits cancelled() once, when the token it belongs to is cancelled.
class CancellationNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void cancelled();
};

// A flag shared by whoever starts an operation and the operation itself.
// Copies share the flag. cancel() may be called from any thread.
class CancellationToken {
public:
    CancellationToken();

    void cancel() const;
    [[nodiscard]] bool isCancelled() const;
    [[nodiscard]] const CancellationNotifier* notifier() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The app's only network client: software search in the App Store of
// region "cn" or "us", and icon downloads from the App Store artwork hosts.
//
// Settings (bundle Info.plist, read at each request):
// - "QuilloAppStoreSearchHost": "host" or "host:port" of the search service
//   (default "itunes.apple.com"); "127.0.0.1:8443" and "localhost:8443"
//   work. Another form (a path, user info) fails the search as a transport
//   error without a request.
// - "QuilloAppStoreArtworkHostSuffix": icons are downloaded only from hosts
//   ending with it (default ".mzstatic.com"). A leading "." is implied, so
//   only subdomains qualify, never the domain itself or "evilmzstatic.com".
//
// The object lives on the main thread; calls from other threads are moved
// there, so its cache is only touched in one thread. Completions run on the
// context's thread (or the main thread without a context), never before the
// call returns, exactly once while the client lives, and not at all when the
// context is gone.
// Once a token is cancelled, its operation ends with `cancelled` unless the
// completion has already run: a request in flight is aborted, and a body
// that has just arrived is dropped.
//
// Requests keep nothing between them: no cookies sent or stored, no
// credentials, no cache, no redirects followed (a redirect is a bad server
// response, so an icon can only come from the host that was checked).
class AppStoreApplicationSearch : public QObject {
    Q_OBJECT

public:
    using Entries = QList<ApplicationCatalogEntry>;
    using SearchResult = std::variant<Entries, AppStoreError>;
    using IconResult = std::variant<std::optional<QByteArray>, AppStoreError>;

    static constexpr qint64 maximumBodySize = 4'000'000;
    static constexpr int transferTimeoutMilliseconds = 20'000;

    explicit AppStoreApplicationSearch(QObject* parent = nullptr);
    ~AppStoreApplicationSearch() override;

    // The process's instance, created on first use on the main thread's side.
    [[nodiscard]] static AppStoreApplicationSearch& shared();

    // Applications named like `name` (trimmed) in the region's store (the
    // service is asked for 40), identifiers unique. A blank name or another
    // region than exactly "cn" or "us" gives an empty list without a request.
    // Answers are kept per region and lower-cased name until the process
    // ends; failures are not. A status other than 200, or a body growing past
    // maximumBodySize (cut off there), is a bad server response.
    void search(const QString& name, const QString& country, QObject* context,
                std::function<void(const SearchResult&)> completion, const CancellationToken& cancellation = {});

    // The entry's icon bytes as stored or delivered (not decoded): its shipped
    // icon when it has one, else its artwork when that is an https URL on an
    // artwork host; nothing otherwise. Not cached.
    void iconData(const ApplicationCatalogEntry& entry, QObject* context,
                  std::function<void(const IconResult&)> completion, const CancellationToken& cancellation = {});

    // A search response turned into entries: the whole body is refused when
    // it is not a JSON object with a "results" array of objects, or when one
    // of the keys read is present (not null) with another type than its own
    // (text; "trackId" an integer of 64 bits) or a URL key is not a valid URL
    // (one QUrl's strict parser takes; not empty).
    // Items without an acceptable identifier or a name are skipped, as are
    // later items with an identifier already taken.
    [[nodiscard]] static SearchResult decodeResponse(const QByteArray& body);

    // The artwork host suffix in force, with its leading dot, as QUrl gives hosts.
    [[nodiscard]] static QString artworkHostSuffix();
    // Whether icons may be downloaded from `url`: https, on a host that ends
    // with `suffix` (as artworkHostSuffix() gives it) and is longer than it.
    [[nodiscard]] static bool isArtworkURL(const QUrl& url, const QString& suffix);

    // Tests only: trust these certificates as well, connect through this
    // proxy, and give up on a silent transfer after this long.
    void trustCertificatesForTesting(const QList<QSslCertificate>& certificates);
    void setProxyForTesting(const QNetworkProxy& proxy);
    void setTransferTimeoutForTesting(int milliseconds);

private:
    using Body = std::variant<QByteArray, AppStoreError>;

    void fetch(const QUrl& url, const CancellationToken& cancellation, std::function<void(Body)> done);

    QNetworkAccessManager* m_network;
    QSslConfiguration m_tls;
    int m_transferTimeout = transferTimeoutMilliseconds;
    QHash<QString, Entries> m_cache;
};
