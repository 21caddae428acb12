#pragma once

#include "AppStoreError.h"
#include "ApplicationCatalogEntry.h"

#include <QByteArray>
#include <QList>

#include <variant>

// The App Store's search response turned into entries.
namespace AppStoreResponseDecoder {

using Result = std::variant<QList<ApplicationCatalogEntry>, AppStoreError>;

// The whole body is refused when it is not a JSON object with a "results"
// array of objects, or when one of the keys read is present (not null) with
// another type than its own (text; "trackId" an integer of 64 bits) or a URL
// key is not a valid URL (one QUrl's strict parser takes; not empty).
// Items without an acceptable identifier or a name are skipped, as are
// later items with an identifier already taken.
[[nodiscard]] Result decode(const QByteArray& body);

} // namespace AppStoreResponseDecoder
