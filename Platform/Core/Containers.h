#pragma once

#include "Bundle.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where a bundle's files live on this desktop, under $XDG_DATA_HOME/quillo:
//   group-containers/<group id>/               shared by every bundle of the group
//   containers/<bundle id>/Library/Application Support/
//   containers/<bundle id>/Documents/          private to one bundle
namespace Containers {

// The shared container of the group, or nothing when the bundle is not
// entitled to the group. Writers create the directory.
[[nodiscard]] std::optional<QString> sharedContainer(const Bundle& bundle, const QString& groupID);

// The bundle's private application-support directories; empty when the bundle
// has no identifier or there is no data home.
[[nodiscard]] QStringList applicationSupportDirectories(const Bundle& bundle);

// The bundle's private documents directory, or nothing as above.
[[nodiscard]] std::optional<QString> documentsDirectory(const Bundle& bundle);

} // namespace Containers
