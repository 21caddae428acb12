#pragma once

#include <QString>

#include <optional>

// The identifier a launch target stores for an installed application: its
// desktop-file ID when the one identifier rule takes it ("org.gnome.Maps"),
// else "desktop.<ID>" when the rule takes that ("firefox-esr" is
// "desktop.firefox-esr"); nothing for an ID the rule refuses even then
// ("my_app", "a b"). The workspace opens "desktop.<ID>" as "<ID>.desktop".
namespace InstalledApplicationIdentifier {

[[nodiscard]] std::optional<QString> forDesktopID(const QString& desktopID);

} // namespace InstalledApplicationIdentifier
