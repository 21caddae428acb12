#pragma once

#include <QString>

// Lays out a widget plug-in bundle in an app bundle as the build lays out the
// real one: PlugIns/<name>.appex with an Info.plist that declares the widget
// extension point and names `library`, copied in from `libraryToCopy`. The
// plug-in bundle's path.
QString writeFakePluginBundle(const QString& appBundle, const QString& libraryToCopy,
                              const QString& name = QStringLiteral("FakeWidget"));
