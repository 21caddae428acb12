#pragma once

#include "InstalledApplications.h"
#include "SystemVersion.h"

class AppStoreApplicationSearch;
class FileChooser;
class FolderStore;
class PhotoLibrary;
class Shortcuts;
class SlotLauncher;
class URLOpener;
class WidgetCenter;

// The app's services as its screens are handed them: built in main() (and
// by each test for itself), living as long as every screen.
struct AppServices {
    FolderStore& folders;
    AppStoreApplicationSearch& appStore;
    // What the app asks of the desktop.
    SlotLauncher& launcher;
    URLOpener& urls;
    PhotoLibrary& photos;
    // Where the person picks the files folders are exported to and imported from.
    FileChooser& files;
    WidgetCenter& widgets;
    InstalledApplications::Listing installedApplications;
    Shortcuts& shortcuts;
    // The system version the editors offer their choices for.
    SystemVersion system;
};
