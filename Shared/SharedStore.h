#pragma once

#include "FileIdentity.h"
#include "FoldersFileVersion.h"
#include "QuilloModel.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>

// Reads and writes the folders file in the storage directory. One instance
// per process; one lock serialises every read and write in the process.
class SharedStore {
public:
    static constexpr const char* foldersFileName = "folders.json";

    [[nodiscard]] static SharedStore& shared();

    // The folders in file order; empty when there is no storage directory, no
    // file, or a file that does not read or decode. Never reports an error.
    // Each version of the file is decoded once for all who ask for it at the
    // same time or soon after (the widgets ask all at once after each save);
    // each decode is logged at debug level in the "quillo.store" category.
    [[nodiscard]] QList<QuilloModel> loadFolders();

    // The folders and the version of the file they came from, for the writer
    // that saves them back.
    struct Loaded {
        QList<QuilloModel> folders;
        FoldersFileVersion version;
    };
    [[nodiscard]] Loaded loadFoldersWithVersion();

    // The app's side (defined in the app deliverable only):
    // the first folder with the id, after a fresh load.
    [[nodiscard]] std::optional<QuilloModel> folder(const QUuid& id);
    // Replaces the whole file durably and atomically, then asks the widget
    // host to reload, without waiting for it and after the lock is released.
    // A file in its place that is not `base` is kept beside it first: as
    // "folders.json.unreadable-<UTC time>" when it does not decode, else as
    // "folders.json.replaced-<UTC time>"; once per version. On success `base`
    // becomes the version written. False on any failure, with the old file
    // untouched and no reload.
    [[nodiscard]] bool saveFolders(const QList<QuilloModel>& folders, FoldersFileVersion& base);
    // The same for a writer that did not read the file first (set-up, tools):
    // a file there that decodes counts as its base.
    [[nodiscard]] bool saveFolders(const QList<QuilloModel>& folders);

    // The bytes of a file with the spare capacity the decoder wants, or nothing.
    [[nodiscard]] static std::optional<QByteArray> readFile(const QString& path,
                                                            std::optional<FileIdentity>* identity = nullptr);
    // The same into `buffer`, reusing its memory.
    [[nodiscard]] static bool readFile(const QString& path, QByteArray& buffer,
                                       std::optional<FileIdentity>* identity = nullptr);

private:
    SharedStore() = default;
    Loaded load(bool withVersion);
    bool save(const QList<QuilloModel>& folders, FoldersFileVersion* base);
    bool keepUnlessBase(const QString& path, const FoldersFileVersion* base);

    // The version of the file decoded last, or being decoded, shared by the
    // loads of that version. A version whose identity had settled when it
    // was read is known by its identity; else its bytes must hash alike.
    struct DecodedVersion {
        QString path;
        FileIdentity identity;
        bool settled = false;
        std::size_t contentHash = 0;
        std::shared_future<std::optional<QList<QuilloModel>>> folders;
        std::chrono::steady_clock::time_point lastUsed;
    };
    [[nodiscard]] std::optional<std::shared_future<std::optional<QList<QuilloModel>>>>
    sharedDecode(const QString& path, const FileIdentity& identity, std::optional<std::size_t> contentHash);
    void forgetUnusedDecode();

    std::mutex m_lock;
    std::optional<DecodedVersion> m_decoded;
};
