/*
 * Finds picture files below the pictures folder, checks whether a path lies in it and reads single
 * files. A listing walks the folders within a budget, then sorts what it found and cuts it to the
 * limit. pictureListing() packs that work into a function that carries its own copies of the
 * inputs, while loadData() reads on the global thread pool and passes the result back through a
 * relay bound to the context.
 */
#include "PhotoLibrary.h"

#include "MainThreadRelay.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <iterator>
#include <utility>
#include <vector>

namespace {

QSet<QString> pictureSuffixes()
{
    QSet<QString> suffixes;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        suffixes.insert(QString::fromLatin1(format).toLower());
    return suffixes;
}

PhotoLibrary::LoadResult readPicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return PhotoLoadError{QStringLiteral("%1: no such file").arg(path)};
    if (!info.isFile())
        return PhotoLoadError{QStringLiteral("%1: not a regular file").arg(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PhotoLoadError{QStringLiteral("%1: %2").arg(path, file.errorString())};
    QByteArray bytes = file.readAll();
    // A failed read can also leave the bytes empty, so the error is checked before emptiness is
    // taken to mean an empty file.
    if (file.error() != QFileDevice::NoError)
        return PhotoLoadError{QStringLiteral("%1: %2").arg(path, file.errorString())};
    if (bytes.isEmpty())
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(std::move(bytes));
}

struct Picture {
    QDateTime modified;
    QString path;
};

// Breadth first, so that a listing cut short by its budget has the folders
// near the top. Without QDir::Hidden hidden files and folders are skipped,
// and a link to a folder is not entered. Nothing once stopped.
std::optional<std::vector<Picture>> findPictures(const QString& root, int entries, const std::stop_token& stop)
{
    const QSet<QString> suffixes = pictureSuffixes();
    std::vector<Picture> found;
    std::deque<QString> folders{root};
    // Counts every entry met, folders and other files included, not just pictures. With a budget
    // of 3, the fourth entry ends the walk and the pictures found so far are returned.
    int seen = 0;
    while (!folders.empty()) {
        QDirIterator it(folders.front(), QDir::AllEntries | QDir::NoDotAndDotDot);
        folders.pop_front();
        while (it.hasNext()) {
            if (stop.stop_requested())
                return std::nullopt;
            if (++seen > entries)
                return found;
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                if (!info.isSymLink())
                    folders.push_back(info.filePath());
            } else if (info.isFile() && suffixes.contains(info.suffix().toLower())) {
                found.push_back({info.lastModified(), info.filePath()});
            }
        }
    }
    return found;
}

QStringList listPictures(const QString& root, int limit, int entries, const std::stop_token& stop)
{
    // A negative limit must not reach the iterator arithmetic below.
    if (limit <= 0 || root.isEmpty())
        return {};
    std::optional<std::vector<Picture>> found = findPictures(root, entries, stop);
    if (!found)
        return {};
    const auto newerFirst = [](const Picture& a, const Picture& b) {
        // Equal times fall back to the path, so the order does not depend on how the file system
        // lists entries.
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    };
    const auto kept = found->begin() + std::min<std::ptrdiff_t>(limit, std::ssize(*found));
    // Only the kept front part is put in order; with a limit of 10 and 3 pictures found, that is
    // all 3.
    std::partial_sort(found->begin(), kept, found->end(), newerFirst);
    QStringList paths;
    paths.reserve(kept - found->begin());
    for (auto picture = found->begin(); picture != kept; ++picture)
        paths.append(picture->path);
    return paths;
}

} // namespace

QString PhotoLibrary::folder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

bool PhotoLibrary::holds(const QString& path) const
{
    // Empty when the folder does not exist, and then nothing is held by it.
    const QString root = QFileInfo(folder()).canonicalFilePath();
    const QFileInfo file(path);
    if (root.isEmpty() || !file.isAbsolute() || !file.isFile())
        return false;
    // The folder holding the file, with every link and ".." resolved.
    const QString within = QDir(root).relativeFilePath(file.absoluteDir().canonicalPath());
    // For a root of /p/Pictures, a file in /p/Pictures/2024 gives "2024" and one in /p/Music gives
    // "../Music". The slash in the prefix keeps a subfolder named "..old" inside. The file's own
    // name is not resolved, so a link to a file counts by where the link lies.
    const bool outside = within == QLatin1String("..") || within.startsWith(QLatin1String("../"));
    return !outside && QDir::isRelativePath(within);
}

PhotoLibrary::PictureListing PhotoLibrary::pictureListing(int limit, int entries) const
{
    // The folder is looked up now, on the caller's thread, and copied in; the object itself is not
    // captured.
    return [root = folder(), limit, entries](const std::stop_token& stop) {
        return listPictures(root, limit, entries, stop);
    };
}

void PhotoLibrary::loadData(const PhotoPickerItem& item, QObject* context, std::function<void(LoadResult)> completion)
{
    // Without a context there is no thread to answer on, so the completion is never called.
    if (!context)
        return;
    QThreadPool::globalInstance()->start(
        [path = item.path, relay = MainThreadRelay::forLifetimeOf(context), completion = std::move(completion)] {
            // The capture is evaluated while the posted function is being built, so the file is
            // read here on the pool thread and only the completion runs on the context's thread.
            relay->post([completion, result = readPicture(path)] { completion(result); });
        });
}
