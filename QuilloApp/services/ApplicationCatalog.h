#pragma once

#include "ApplicationCatalogEntry.h"
#include "Bundle.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The common applications shipped with the app, for picking one by name.
namespace ApplicationCatalog {

// The main bundle's "AppCatalog/catalog.json", loaded on first use (once,
// whichever threads ask) and kept for the life of the process. Empty when
// the file is missing, unreadable or not entirely valid.
[[nodiscard]] const QList<ApplicationCatalogEntry>& bundled();

// The picker's section headings, in order.
[[nodiscard]] const QStringList& categories();

// What bundled() would hold for these bytes or this bundle, without the
// process-wide cache: a JSON array of entries, all of which must decode, of
// which those with an acceptable bundle identifier are kept as written.
[[nodiscard]] QList<ApplicationCatalogEntry> decode(const QByteArray& bytes);
[[nodiscard]] QList<ApplicationCatalogEntry> load(const Bundle& bundle);

} // namespace ApplicationCatalog
