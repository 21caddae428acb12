#pragma once

#include "AppStoreError.h"
#include "AppStoreSearchCache.h"
#include "AppStoreTransport.h"
#include "ApplicationCatalogEntry.h"
#include "CancellationToken.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The app's only network client: software search in the App Store of
// region "cn" or "us", and icon downloads from the App Store artwork hosts
// (AppStoreEndpoints), over AppStoreTransport, answers decoded by
// AppStoreResponseDecoder and kept in an AppStoreSearchCache. Made in each
// program's main() and handed to whoever searches.
//
// The object lives on the main thread; calls from other threads are moved
// there, so its cache is only touched in one thread. Completions run on the
// context's thread (or the main thread without a context), never before the
// call returns, exactly once while the client lives, and not at all when the
// context is gone.
// Once a token is cancelled, its operation ends with `cancelled` unless the
// completion has already run.
class AppStoreApplicationSearch : public QObject {
    Q_OBJECT

public:
    using Entries = QList<ApplicationCatalogEntry>;
    using SearchResult = std::variant<Entries, AppStoreError>;
    using IconResult = std::variant<std::optional<QByteArray>, AppStoreError>;

    explicit AppStoreApplicationSearch(QObject* parent = nullptr);
    ~AppStoreApplicationSearch() override;

    // Applications named like `name` (trimmed) in the region's store (the
    // service is asked for 40), identifiers unique. A blank name or another
    // region than exactly "cn" or "us" gives an empty list without a request.
    // Answers are cached; failures are not.
    void search(const QString& name, const QString& country, QObject* context,
                std::function<void(const SearchResult&)> completion, const CancellationToken& cancellation = {});

    // The entry's icon bytes as stored or delivered (not decoded): its shipped
    // icon when it has one, else its artwork when that is an https URL on an
    // artwork host; nothing otherwise. Not cached.
    void iconData(const ApplicationCatalogEntry& entry, QObject* context,
                  std::function<void(const IconResult&)> completion, const CancellationToken& cancellation = {});

    // Tests reach the transport's testing settings here.
    [[nodiscard]] AppStoreTransport& transport() { return m_transport; }

private:
    AppStoreTransport m_transport;
    AppStoreSearchCache m_cache;
};
