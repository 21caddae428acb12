#pragma once

#include "ConfigureRequest.h"
#include "FolderBackups.h"
#include "FolderExportFile.h"
#include "FoldersFileVersion.h"
#include "IconImageStore.h"
#include "QuilloModel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class SharedStore;
class WidgetCenter;

// The app's folder list while it runs, on the main thread: the only writer
// of the folders file, and the place configure links become editor requests.
class FolderStore : public QObject {
    Q_OBJECT

public:
    // Loads the folders file of `store`, which outlives this. Every save and
    // delete asks `widgets` to reload the widgets; without it (a test's
    // store) no widget host is asked.
    explicit FolderStore(SharedStore& store, WidgetCenter* widgets = nullptr, QObject* parent = nullptr);

    [[nodiscard]] const QList<QuilloModel>& folders() const { return m_folders; }
    // The time the store stamps its saves with.
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] const std::optional<ConfigureRequest>& configureRequest() const { return m_configureRequest; }
    // The presenting screen clears the request when it is dismissed.
    void setConfigureRequest(const std::optional<ConfigureRequest>& request);

    // The first folder with the id in memory; no file access.
    [[nodiscard]] std::optional<QuilloModel> folder(const QUuid& id) const;

    // Trims the name (a blank name is refused), normalises, stamps updatedAt
    // with the store's time, inserts or replaces, writes the file, then
    // deletes icons no folder uses any more. False when refused or not
    // written; nothing changes then.
    bool save(const QuilloModel& folder);
    // Removes the folder by id, writes the file and deletes the icons only
    // it used. False when not written; nothing changes then.
    bool deleteFolder(const QuilloModel& folder);
    // The icon files of the store's storage directory, the folders file's
    // (IconImageStore's rules): an import gives the new file's name.
    [[nodiscard]] std::optional<QString> importIcon(const QByteArray& imageData, const QUuid& folderID,
                                                    const QUuid& slotID,
                                                    IconImageStore::SaveFailure* failure = nullptr) const;
    void deleteIcon(const QString& name) const;
    // The versions earlier saves replaced, newest first.
    [[nodiscard]] QList<FolderBackups::Backup> backups() const;
    // Saves the backup's folders in place of the list, with its icons; the
    // version it replaces is kept as a backup too. False when there is no
    // such backup or it was not written; nothing changes then.
    bool restore(const QString& backupID);
    // All folders, or the one with `folderID`, with the icon files they name
    // (a name whose file is gone is left out of its slot). Nothing when
    // there is no such folder.
    [[nodiscard]] std::optional<FolderExportFile::Content> exportContent(const std::optional<QUuid>& folderID) const;
    // Appends the folders with their names, a new id for each id in use,
    // and their icons as new files (IconImageStore's, so each is a picture
    // within its bounds). The person's message when refused or not written;
    // nothing changes then.
    [[nodiscard]] std::optional<QString> importContent(const FolderExportFile::Content& content);

    // A configure link as written (its scheme and host are compared exactly).
    void handleDeepLink(const QString& urlText);
    void reload();

Q_SIGNALS:
    void foldersChanged();
    void configureRequestChanged();
    // A save or delete kept the version of the file it replaced (one this
    // store had not read) beside it, at `path`.
    void copyKept(const QString& path);

private:
    bool write(const QList<QuilloModel>& folders);
    void deleteUnused(const QSet<QString>& candidates, const QList<QuilloModel>& remaining) const;
    void setFolders(QList<QuilloModel> folders);
    void setLoaded();

    SharedStore& m_store;
    WidgetCenter* m_widgets;
    QList<QuilloModel> m_folders;
    // The version of the file `m_folders` was read from or last saved as:
    // only that one is replaced without keeping it.
    FoldersFileVersion m_version;
    std::optional<ConfigureRequest> m_configureRequest;
};
