#pragma once

#include "FoldersFileVersion.h"
#include "QuilloModel.h"

#include <QList>
#include <QString>

#include <optional>

class SharedStore;
class WidgetCenter;

// The writing side of the folders file: the app is its only writer. It
// holds the store's lock while it writes. Given a widget centre, it asks
// the widget host to reload after each save; without one (set-up code, a
// test with no host to tell) it asks nothing.
class FoldersFileWriter {
public:
    explicit FoldersFileWriter(SharedStore& store, WidgetCenter* widgets = nullptr) : m_store(store), m_widgets(widgets)
    {
    }

    // Replaces the whole file durably and atomically, then asks for the
    // reload, without waiting for the host and after the lock is released.
    // A file in its place that is not `base` is kept beside it first: as
    // "folders.json.unreadable-<UTC time>" when it does not decode, else as
    // "folders.json.replaced-<UTC time>"; once per version, and the copies
    // beyond KeptCopies' bound go. A file there that decodes is kept as a
    // backup (FolderBackups) with its icons. On success `base` becomes the version
    // written. False on any failure (a document larger than the readers
    // take among them), with the old file untouched and no reload.
    // `baseFolders`, when given, are the folders `base` holds: a file that is
    // `base` is then backed up without being read and decoded again.
    [[nodiscard]] bool save(const QList<QuilloModel>& folders, FoldersFileVersion& base,
                            const QList<QuilloModel>* baseFolders = nullptr);
    // The same for a writer that did not read the file first (set-up, tools):
    // a file there that decodes counts as its base.
    [[nodiscard]] bool save(const QList<QuilloModel>& folders);

    // Where the last successful save left the version it replaced, when it
    // had to keep it: the person is told. Nothing otherwise.
    [[nodiscard]] const std::optional<QString>& keptCopy() const { return m_keptCopy; }

private:
    bool write(const QList<QuilloModel>& folders, FoldersFileVersion* base, const QList<QuilloModel>* baseFolders);
    [[nodiscard]] bool isOwnUntouchedWrite(const FoldersFileVersion& base) const;
    bool keepUnlessBase(const QString& path, const FoldersFileVersion* base, std::optional<QString>& kept,
                        bool& isBase) const;

    SharedStore& m_store;
    WidgetCenter* m_widgets;
    std::optional<QString> m_keptCopy;
};
