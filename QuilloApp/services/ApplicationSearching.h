#pragma once

#include "AppStoreApplicationSearch.h"
#include "ApplicationCatalogEntry.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the application picker needs of an application search: start one,
// hear its answer on the main thread (nothing when it failed), cancel it.
class ApplicationSearching {
public:
    using Answer = std::optional<QList<ApplicationCatalogEntry>>;
    using Cancellation = CancellationToken;

    virtual ~ApplicationSearching() = default;

    // `done` is called once, unless `cancelled` was set before the answer.
    virtual void search(const QString& name, const QString& country, const Cancellation& cancelled,
                        std::function<void(Answer)> done) = 0;
};

// The App Store client as the picker's search.
class AppStoreSearching : public ApplicationSearching {
public:
    explicit AppStoreSearching(AppStoreApplicationSearch& client) : m_client(client) {}

    void search(const QString& name, const QString& country, const Cancellation& cancelled,
                std::function<void(Answer)> done) override;

private:
    AppStoreApplicationSearch& m_client;
};
