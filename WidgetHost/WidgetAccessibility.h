#pragma once

// Makes the host's drawn widgets visible to assistive technology: a widget
// window has no widgets of its own, so its accessible tree is built from the
// accessibility elements of the entry it shows, and the open menus (popups,
// which the application's tree leaves out) are listed beside the windows.
namespace WidgetAccessibility {

// Once, after the application object exists.
void install();

} // namespace WidgetAccessibility
