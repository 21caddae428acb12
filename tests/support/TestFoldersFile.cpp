/*
 * Finds the directory and encodes the folders before creating or replacing anything, so a failure
 * of either returns false and leaves an existing file as it was.
 */
#include "TestFoldersFile.h"

#include "AppGroup.h"
#include "DurableFile.h"
#include "FolderJson.h"
#include "SharedStore.h"

#include <QDir>

bool writeFoldersFile(const QList<QuilloModel>& folders)
{
    const std::optional<QString> directory = AppGroup::storageDirectoryURL();
    const std::optional<QByteArray> bytes = FolderJson::encodeFolders(folders);
    if (!directory || !bytes || !QDir().mkpath(*directory))
        return false;
    return DurableFile::replace(*directory + QLatin1Char('/') + QLatin1String(SharedStore::foldersFileName), *bytes);
}
