#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One application, wherever it comes from: the shipped catalog, the App
// Store search or a bundle identifier typed by hand.
struct ApplicationCatalogEntry {
    QString bundleIdentifier; // also the entry's identity
    QString name;
    QString category;
    QStringList aliases;
    std::optional<qint64> storeID;
    std::optional<QUrl> storeURL;
    std::optional<QUrl> artworkURL;
    std::optional<QString> iconFile;

    [[nodiscard]] QString id() const { return bundleIdentifier; }

    // The entry's JSON form: required "bundleIdentifier", "name", "category"
    // and "aliases" (strings; an array of strings); optional (absent or null)
    // "storeID" (an integer), "storeURL" and "artworkURL" (valid URLs) and
    // "iconFile". Anything else fails; unknown keys are ignored.
    [[nodiscard]] static std::optional<ApplicationCatalogEntry> fromJson(const QJsonObject& object);

    // The shipped icon in "AppCatalog/Icons" of the app's resources, or
    // nothing (also for a name with "/" or "..").
    [[nodiscard]] std::optional<QUrl> bundledIconURL() const;

    // Every white-space-separated token of the query is contained, ignoring
    // case and diacritical marks, in the name, category, identifier or an
    // alias. A blank query matches. Never does I/O.
    [[nodiscard]] bool matches(const QString& query) const;

    friend bool operator==(const ApplicationCatalogEntry&, const ApplicationCatalogEntry&) = default;
};
