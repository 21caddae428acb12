#pragma once

#include "ApplicationCatalogEntry.h"
#include "InstalledApplications.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// This machine's installed applications as the picker offers them: catalog
// entries under their identifiers, matched by name, ID and generic name,
// drawn with their own icons.
namespace InstalledApplicationEntries {

// In the applications' order; Quillo's own entries and an application whose
// ID gives no identifier are left out. Reads nothing.
[[nodiscard]] QList<ApplicationCatalogEntry> entries(const QList<InstalledApplication>& applications);
// The entries without the icons the icon themes do not have, so that their
// cells show the placeholder. On the GUI thread.
[[nodiscard]] QList<ApplicationCatalogEntry> withFoundIcons(QList<ApplicationCatalogEntry> entries);

// The icon (a theme name or an image file) drawn at `size` device pixels,
// from the icon's scalable form where it has one; null when there is none.
[[nodiscard]] QImage draw(const QString& icon, QSize size);
// The icon as the 240 × 240 PNG a slot's icon is imported from.
[[nodiscard]] std::optional<QByteArray> importedPNG(const QString& icon);

// The picker's image URL of an icon, and the icon it names.
[[nodiscard]] QString imageURL(const QString& icon);
inline constexpr const char* imageProviderName = "installed-icon";

} // namespace InstalledApplicationEntries
