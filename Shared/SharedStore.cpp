#include "SharedStore.h"

#include "AppGroup.h"
#include "FolderJson.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>

#include <cerrno>
#include <mutex>
#include <unistd.h>
#include <utility>

SharedStore::SharedStore(Clock::Source clock, std::chrono::milliseconds keepDecoded)
    : m_clock(std::move(clock)), m_keepDecoded(keepDecoded)
{
}

SharedStore::SharedStore(QString directory, Clock::Source clock)
    : m_directory(std::move(directory)), m_clock(std::move(clock))
{
}

std::optional<QString> SharedStore::directory() const
{
    return m_directory ? m_directory : AppGroup::storageDirectoryURL();
}

std::optional<QByteArray> SharedStore::readFile(const QString& path, std::optional<FileIdentity>* identity)
{
    QByteArray bytes;
    if (!readFile(path, bytes, identity))
        return std::nullopt;
    return bytes;
}

bool SharedStore::readFile(const QString& path, QByteArray& buffer, std::optional<FileIdentity>* identity)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return false;
    const auto opened = FileIdentity::ofDescriptor(file.handle());
    if (!opened || opened->size > maximumFileSize)
        return false;
    if (identity)
        *identity = opened;
    // Read to the end rather than trusting the size, so that the bytes are
    // whole even if the file was appended to meanwhile; one byte past the
    // limit tells a file that grew too large.
    const qsizetype padding = FolderJson::decoderPadding;
    const qsizetype most = qsizetype(maximumFileSize) + 1;
    buffer.resize(qMax(buffer.capacity(), qMin<qsizetype>(opened->size + 4096, most) + padding));
    qsizetype used = 0;
    while (used < most) {
        const qsizetype room = qMin(buffer.size() - padding, most) - used;
        if (room == 0) {
            buffer.resize(qMin(buffer.size() * 2, most + padding));
            continue;
        }
        const qint64 read = file.read(buffer.data() + used, room);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        used += qsizetype(read);
    }
    if (used > maximumFileSize)
        return false;
    buffer.resize(used);
    return true;
}

namespace {

Q_LOGGING_CATEGORY(storeLog, "quillo.store", QtWarningMsg)

// The buffer of the last load stays allocated for the next one: a fresh
// buffer of a large file is faulted in and zeroed by the kernel page by page
// on every load. One is kept per process (loads at the same time take fresh
// ones), and one much larger than the file just read is given back.
struct KeptBuffer {
    std::mutex lock;
    QByteArray bytes;
};

KeptBuffer& keptBuffer()
{
    static KeptBuffer kept;
    return kept;
}

QByteArray takeKeptBuffer()
{
    KeptBuffer& kept = keptBuffer();
    const std::lock_guard locker(kept.lock);
    return std::exchange(kept.bytes, QByteArray());
}

void keepBuffer(QByteArray&& buffer)
{
    constexpr qsizetype alwaysKept = qsizetype(1) << 20;
    if (buffer.capacity() > alwaysKept && buffer.capacity() / 4 > buffer.size())
        return;
    buffer.resize(0);
    KeptBuffer& kept = keptBuffer();
    const std::lock_guard locker(kept.lock);
    if (kept.bytes.capacity() < buffer.capacity())
        kept.bytes = std::move(buffer);
}

} // namespace

std::optional<std::shared_future<std::optional<QList<QuilloModel>>>>
SharedStore::sharedDecode(const QString& path, const FileIdentity& identity, std::optional<std::size_t> contentHash)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_decoded || now - m_decoded->lastUsed > m_keepDecoded || m_decoded->path != path ||
        m_decoded->identity != identity)
        return std::nullopt;
    if (!m_decoded->settled && contentHash != m_decoded->contentHash)
        return std::nullopt;
    m_decoded->lastUsed = now;
    return m_decoded->folders;
}

void SharedStore::forgetUnusedDecode()
{
    const std::lock_guard locker(m_lock);
    if (m_decoded && std::chrono::steady_clock::now() - m_decoded->lastUsed >= m_keepDecoded)
        m_decoded.reset();
}

QList<QuilloModel> SharedStore::loadFolders()
{
    return load(false).folders;
}

SharedStore::Loaded SharedStore::loadFoldersWithVersion()
{
    return load(true);
}

SharedStore::Loaded SharedStore::load(bool withVersion)
{
    // Only the file access holds the lock; decoding does not, so that a new
    // version decodes while the old one is still being read.
    std::unique_lock locker(m_lock);
    Loaded result;
    const auto directory = this->directory();
    if (!directory)
        return result;
    const QString path = *directory + QLatin1Char('/') + QLatin1String(foldersFileName);
    const qint64 readAt = FileIdentity::nowNanoseconds();
    const std::optional<FileIdentity> before = FileIdentity::of(path);
    std::optional<std::shared_future<std::optional<QList<QuilloModel>>>> shared;
    if (before && before->isSettledAt(readAt))
        shared = sharedDecode(path, *before, std::nullopt);
    QByteArray buffer;
    std::optional<FileIdentity> identity = before;
    std::size_t hash = 0;
    std::shared_ptr<std::promise<std::optional<QList<QuilloModel>>>> decoding;
    if (!shared) {
        buffer = takeKeptBuffer();
        if (!readFile(path, buffer, &identity)) {
            keepBuffer(std::move(buffer));
            if (::access(QFile::encodeName(path).constData(), F_OK) != 0 && errno == ENOENT)
                result.version.source = FoldersFileVersion::Source::noFile;
            return result;
        }
        // A settled identity names the version by itself; the bytes are
        // hashed only when something unsettled has to be told apart by them.
        const bool settled = identity && identity->isSettledAt(readAt);
        if (!settled || (m_decoded && !m_decoded->settled && m_decoded->path == path))
            hash = FoldersFileVersion::hashOf(buffer);
        if (identity)
            shared = sharedDecode(path, *identity, hash);
        if (!shared && identity) {
            decoding = std::make_shared<std::promise<std::optional<QList<QuilloModel>>>>();
            m_decoded = DecodedVersion{path,
                                       *identity,
                                       identity->isSettledAt(readAt),
                                       hash,
                                       decoding->get_future().share(),
                                       std::chrono::steady_clock::now()};
        }
    }
    locker.unlock();

    std::optional<QList<QuilloModel>> folders;
    if (shared) {
        folders = shared->get();
    } else {
        folders = FolderJson::decodeFolders(buffer, now());
        qCDebug(storeLog) << "decoded" << path << buffer.size() << "bytes";
        if (decoding)
            decoding->set_value(folders);
        // Lets the decoded version go once no one has asked for it a while.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                &m_timers,
                [this] {
                    QTimer::singleShot(m_keepDecoded + std::chrono::milliseconds(100), &m_timers,
                                       [this] { forgetUnusedDecode(); });
                },
                Qt::QueuedConnection);
    }
    keepBuffer(std::move(buffer));
    if (!folders)
        return result;
    result.folders = *std::move(folders);
    if (withVersion && identity) {
        const bool settled = identity->isSettledAt(readAt);
        result.version = FoldersFileVersion{FoldersFileVersion::Source::file, *identity, settled, settled ? 0 : hash};
    }
    return result;
}

std::optional<QuilloModel> SharedStore::folder(const QUuid& id)
{
    const QList<QuilloModel> folders = loadFolders();
    for (const QuilloModel& folder : folders)
        if (folder.id == id)
            return folder;
    return std::nullopt;
}
