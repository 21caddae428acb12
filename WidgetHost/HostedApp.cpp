/*
 * Reads the app's name and program from its bundle; an empty executable name gives an empty path,
 * not the bare directory.
 */
#include "HostedApp.h"

HostedApp HostedApp::read(const Bundle& bundle, const QString& programDirectory)
{
    const QString executable = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleExecutable")).toString();
    return {bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString(),
            executable.isEmpty() ? QString() : programDirectory + QLatin1Char('/') + executable};
}
