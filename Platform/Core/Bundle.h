#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// A bundle: a directory holding an information dictionary ("Info.plist") and
// the entitlements it was signed with ("Entitlements.plist").
class Bundle {
public:
    explicit Bundle(QString path = {});

    // The bundle of the running code. In a plug-in (a shared library with its
    // own copy of this layer) the library's directory when it holds an
    // Info.plist. Else the program's: $QUILLO_BUNDLE_DIR, else the directory
    // of the executable when it holds an Info.plist, else the installed
    // bundle relative to the executable's directory (lib/quillo/Quillo.app
    // beside bin/), else the bundle where the build puts it relative to the
    // programs' directory.
    [[nodiscard]] static Bundle main();
    // Whether this program runs from an installed tree (the installed bundle
    // is there) rather than from a build tree.
    [[nodiscard]] static bool programsAreInstalled();

    [[nodiscard]] QString path() const { return m_path; }
    // The Info.plist value for the key, read from the file on every call;
    // invalid when there is no file or no such key.
    [[nodiscard]] QVariant objectForInfoDictionaryKey(const QString& key) const;
    // CFBundleIdentifier, or empty.
    [[nodiscard]] QString identifier() const;
    // The app groups the bundle is entitled to.
    [[nodiscard]] QStringList applicationGroups() const;
    // The path of the resource file "<name>[.<extension>]" in `subdirectory`
    // of the bundle, or empty when there is no such file.
    [[nodiscard]] QString pathForResource(const QString& name, const QString& extension,
                                          const QString& subdirectory) const;

private:
    QString m_path;
};
