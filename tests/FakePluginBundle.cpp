/*
 * Writes the plist first and then copies the library beside it, returning the bundle path even
 * when the copy fails its expectation.
 */
#include "FakePluginBundle.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

QString writeFakePluginBundle(const QString& appBundle, const QString& libraryToCopy, const QString& name)
{
    const QString bundle = appBundle + QStringLiteral("/PlugIns/") + name + QStringLiteral(".appex");
    const QString library = name + QStringLiteral(".so");
    writeFile(bundle + QStringLiteral("/Info.plist"), QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleExecutable</key><string>%1</string>
<key>NSExtension</key><dict><key>NSExtensionPointIdentifier</key><string>com.apple.widgetkit-extension</string></dict>
</dict></plist>
)")
                                                          .arg(library)
                                                          .toUtf8());
    // QFile::copy neither creates directories nor overwrites, so the bundle directory has to exist
    // by now, and a second call with the same app bundle and name fails here.
    EXPECT_TRUE(QFile::copy(libraryToCopy, bundle + QLatin1Char('/') + library));
    return bundle;
}
