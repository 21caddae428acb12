/*
 * Adapts the App Store client's search to the picker's interface: a list of entries is passed on,
 * and any other result becomes an empty answer.
 */
#include "ApplicationSearching.h"

void AppStoreSearching::search(const QString& name, const QString& country, const Cancellation& cancelled,
                               std::function<void(Answer)> done)
{
    m_client.search(
        name, country, nullptr,
        [done = std::move(done), cancelled](const AppStoreApplicationSearch::SearchResult& result) {
            // Checked at delivery as well, so a search cancelled before its answer arrives stays
            // silent.
            if (cancelled.isCancelled())
                return;
            if (const auto* entries = std::get_if<AppStoreApplicationSearch::Entries>(&result))
                done(*entries);
            else
                done(std::nullopt);
        },
        cancelled);
}
