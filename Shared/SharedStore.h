#pragma once

#include "FileIdentity.h"
#include "QuilloModel.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <mutex>
#include <optional>

// Reads the folders file in the storage directory; the app writes it with
// its FoldersFileWriter. One instance per process; one lock serialises
// every read and write in the process.
class SharedStore {
public:
    static constexpr const char* foldersFileName = "folders.json";

    [[nodiscard]] static SharedStore& shared();

    // The folders in file order; empty when there is no storage directory, no
    // file, or a file that does not read or decode. Never reports an error.
    [[nodiscard]] QList<QuilloModel> loadFolders();

    // The first folder with the id, after a fresh load.
    [[nodiscard]] std::optional<QuilloModel> folder(const QUuid& id);

    // The bytes of a file with the spare capacity the decoder wants, or nothing.
    [[nodiscard]] static std::optional<QByteArray> readFile(const QString& path,
                                                            std::optional<FileIdentity>* identity = nullptr);
    // The same into `buffer`, reusing its memory.
    [[nodiscard]] static bool readFile(const QString& path, QByteArray& buffer,
                                       std::optional<FileIdentity>* identity = nullptr);

private:
    friend class FoldersFileWriter;

    SharedStore() = default;

    // The version of the file this process last decoded or wrote: only it
    // may be replaced without decoding it first. Its identity alone vouches
    // for it when the file had settled; else its bytes must still match.
    struct KnownFile {
        FileIdentity identity;
        bool settled = false;
        QByteArray content; // what this process wrote, to compare with
    };

    std::mutex m_lock;
    std::optional<KnownFile> m_known;
};
