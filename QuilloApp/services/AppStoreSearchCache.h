#pragma once

#include "ApplicationCatalogEntry.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The App Store's answers kept per region and lower-cased name until the
// process ends; failures are never kept.
class AppStoreSearchCache {
public:
    using Entries = QList<ApplicationCatalogEntry>;

    [[nodiscard]] std::optional<Entries> find(const QString& country, const QString& term) const
    {
        const auto hit = m_entries.constFind(key(country, term));
        return hit == m_entries.cend() ? std::nullopt : std::optional<Entries>(*hit);
    }
    void insert(const QString& country, const QString& term, const Entries& entries)
    {
        m_entries.insert(key(country, term), entries);
    }

private:
    [[nodiscard]] static QString key(const QString& country, const QString& term)
    {
        return country + QLatin1Char(':') + term.toLower();
    }

    QHash<QString, Entries> m_entries;
};
