#pragma once

#include "Clock.h"
#include "FileIdentity.h"
#include "FoldersFileVersion.h"
#include "QuilloModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class FileChangeWatch;

// Reads the folders file in the storage directory; the app writes it with
// its FoldersFileWriter. Each program makes one on its main thread and hands
// it to whoever reads or writes the file; its lock serialises every read and
// write made through it, from any thread.
class SharedStore {
public:
    static constexpr const char* foldersFileName = "folders.json";
    // A folders file larger than this reads as unreadable, without being
    // read: far beyond what the app writes (1000 folders of 64 configured
    // slots each are 21 MB), and it bounds what one load costs the
    // widget host.
    static constexpr qint64 maximumFileSize = qint64(32) << 20;

    // The store in the storage directory of the program's bundle (AppGroup),
    // found again on every access. Dates the file leaves out, and the names
    // of the versions the writer keeps, take their time from `clock`. A
    // decoded version is kept `keepDecoded` after its last use: the widgets'
    // requests after one save arrive within it.
    explicit SharedStore(Clock::Source clock = Clock::now,
                         std::chrono::milliseconds keepDecoded = std::chrono::seconds(2));
    // The store in a given directory (the tool's files).
    explicit SharedStore(QString directory, Clock::Source clock = Clock::now);
    SharedStore(const SharedStore&) = delete;
    SharedStore& operator=(const SharedStore&) = delete;

    // Where the folders file is, or nothing when there is no storage directory.
    [[nodiscard]] std::optional<QString> directory() const;
    // The time as the store's readers and writers see it.
    [[nodiscard]] QDateTime now() const { return m_clock(); }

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

    // The first folder with the id, after a fresh load.
    [[nodiscard]] std::optional<QuilloModel> folder(const QUuid& id);

    // The bytes of a file with the spare capacity the decoder wants, or
    // nothing; nothing too for a file larger than maximumFileSize, of which
    // no more than that is ever read, however it grows meanwhile.
    [[nodiscard]] static std::optional<QByteArray> readFile(const QString& path,
                                                            std::optional<FileIdentity>* identity = nullptr);
    // The same into `buffer`, reusing its memory.
    [[nodiscard]] static bool readFile(const QString& path, QByteArray& buffer,
                                       std::optional<FileIdentity>* identity = nullptr);

private:
    // The app's writer holds the same lock.
    friend class FoldersFileWriter;

    Loaded load(bool withVersion);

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

    std::optional<QString> m_directory;
    Clock::Source m_clock;
    std::chrono::milliseconds m_keepDecoded{std::chrono::seconds(2)};
    std::mutex m_lock;
    std::optional<DecodedVersion> m_decoded;
    // The version the writer put in place last, watched since: while nothing
    // touched it, its bytes are known without reading them back.
    struct WrittenVersion {
        FileIdentity identity;
        std::size_t contentHash = 0;
    };
    std::optional<WrittenVersion> m_written;
    std::shared_ptr<FileChangeWatch> m_writtenWatch;
    // The context of the timers that let a decoded version go: they end
    // with the store.
    QObject m_timers;
};
