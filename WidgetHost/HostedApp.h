#pragma once

#include "Bundle.h"

#include <QString>

// What the host knows of the app whose widgets it shows, all from the app
// bundle's Info.plist: the name the person reads, and its program, which
// lies beside the host's own.
struct HostedApp {
    QString name;    // CFBundleName
    QString program; // CFBundleExecutable in the programs' directory; empty when the bundle names none

    [[nodiscard]] static HostedApp read(const Bundle& bundle, const QString& programDirectory);
};
