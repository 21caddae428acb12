#pragma once

#include "AppStoreError.h"

#include <QString>
#include <QUrl>

#include <variant>

// Where the App Store client may go, from the bundle's Info.plist (read at
// each call):
// - "QuilloAppStoreSearchHost": "host" or "host:port" of the search service
//   (default "itunes.apple.com"); "127.0.0.1:8443" and "localhost:8443"
//   work. Another form (a path, user info) is a transport error.
// - "QuilloAppStoreArtworkHostSuffix": icons are downloaded only from hosts
//   ending with it (default ".mzstatic.com"). A leading "." is implied, so
//   only subdomains qualify, never the domain itself or "evilmzstatic.com".
namespace AppStoreEndpoints {

// The search request for `term` (trimmed, not blank) in region `country`.
[[nodiscard]] std::variant<QUrl, AppStoreError> searchURL(const QString& term, const QString& country);
// The artwork host suffix in force, with its leading dot, as QUrl gives hosts.
[[nodiscard]] QString artworkHostSuffix();
// Whether icons may be downloaded from `url`: https, on a host that ends
// with `suffix` (as artworkHostSuffix() gives it) and is longer than it.
[[nodiscard]] bool isArtworkURL(const QUrl& url, const QString& suffix);

} // namespace AppStoreEndpoints
