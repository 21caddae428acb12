#pragma once

#include "AppServices.h"
#include "DesktopFakes.h"
#include "DesktopShortcuts.h"
#include "SlotLauncher.h"
#include "WidgetCenter.h"

// The desktop's half of the app's services for one test: fakes that open,
// launch and read nothing of the machine, the shortcuts of the test's own
// data directory, a launcher over them, a widget
// centre (it reaches only the test's own socket directory) and a fixed list
// of installed applications. The test adds its folder store and App Store
// client; this outlives what it hands them to.
class TestDesktop {
public:
    TestDesktop() = default;
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    [[nodiscard]] AppServices services(FolderStore& folders, AppStoreApplicationSearch& appStore)
    {
        return services(folders, appStore, photos);
    }
    // The same with a photo library of the test's own.
    [[nodiscard]] AppServices services(FolderStore& folders, AppStoreApplicationSearch& appStore, PhotoLibrary& library)
    {
        return {folders, appStore, launcher, urls, library, files, widgets, installed.listing(), shortcuts, system};
    }

    FakeURLOpener urls;
    FakeApplicationWorkspace workspace;
    // The shortcut folder of the test's private data directory.
    DesktopShortcuts shortcuts;
    // What the editors offer is for this system.
    SystemVersion system;
    // The stages of background launches, each "stage background fallback".
    QStringList recorded;
    SlotLauncher launcher{urls, workspace, shortcuts, system,
                          [this](const QString& stage, bool background, bool fallback) {
                              recorded.append(QStringLiteral("%1 %2 %3").arg(stage).arg(background).arg(fallback));
                          }};
    EmptyPhotoLibrary photos;
    // No dialog is shown: the test says what the person picks.
    FakeFileChooser files;
    WidgetCenter widgets;
    // What the picker finds installed.
    FakeInstalledApplications installed;
};
