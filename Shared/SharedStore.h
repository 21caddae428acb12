#pragma once

#include "FileIdentity.h"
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

    // The app's side (defined in the app deliverable only):
    // the first folder with the id, after a fresh load.
    [[nodiscard]] std::optional<QuilloModel> folder(const QUuid& id);
    // Replaces the whole file durably and atomically, then asks the widget
    // host to reload. A file that was there but did not decode is kept under
    // "folders.json.unreadable-<UTC time>" first. False on any failure, with
    // the old file untouched and no reload.
    [[nodiscard]] bool saveFolders(const QList<QuilloModel>& folders);

    // The bytes of a file with the spare capacity the decoder wants, or nothing.
    [[nodiscard]] static std::optional<QByteArray> readFile(const QString& path,
                                                            std::optional<FileIdentity>* identity = nullptr);
    // The same into `buffer`, reusing its memory.
    [[nodiscard]] static bool readFile(const QString& path, QByteArray& buffer,
                                       std::optional<FileIdentity>* identity = nullptr);

private:
    SharedStore() = default;
    bool keepUnreadableFile(const QString& path);

    // The version of the file this process last decoded or wrote: only it
    // may be replaced without decoding it first. Its identity alone vouches
    // for it when the file had settled; else its bytes must still match.
    struct KnownFile {
        FileIdentity identity;
        bool settled = false;
        QByteArray content; // what this process wrote, to compare with
    };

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
    std::optional<KnownFile> m_known;
    std::optional<DecodedVersion> m_decoded;
};
