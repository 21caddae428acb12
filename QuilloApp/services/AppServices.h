#pragma once

class AppStoreApplicationSearch;
class FolderStore;

// The app's services as its screens are handed them: built in main() (and
// by each test for itself), living as long as every screen.
struct AppServices {
    FolderStore& folders;
    AppStoreApplicationSearch& appStore;
};
