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
    if (file.error() != QFileDevice::NoError)
        return PhotoLoadError{QStringLiteral("%1: %2").arg(path, file.errorString())};
    if (bytes.isEmpty())
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(std::move(bytes));
}

PhotoLibrary* testLibrary = nullptr;

} // namespace

QString PhotoLibrary::folder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QStringList PhotoLibrary::pictures(int limit) const
{
    const QString root = folder();
    if (limit <= 0 || root.isEmpty())
        return {};
    const QSet<QString> suffixes = pictureSuffixes();
    struct Picture {
        QDateTime modified;
        QString path;
    };
    std::vector<Picture> found;
    // Without QDir::Hidden hidden files and folders are skipped; without
    // FollowSymlinks a link to a folder is not entered.
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (suffixes.contains(info.suffix().toLower()))
            found.push_back({info.lastModified(), info.filePath()});
    }
    const auto newerFirst = [](const Picture& a, const Picture& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    };
    const auto kept = found.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(found));
    std::partial_sort(found.begin(), kept, found.end(), newerFirst);
    QStringList paths;
    paths.reserve(kept - found.begin());
    for (auto picture = found.begin(); picture != kept; ++picture)
        paths.append(picture->path);
    return paths;
}

void PhotoLibrary::loadData(const PhotoPickerItem& item, QObject* context, std::function<void(LoadResult)> completion)
{
    if (!context)
        return;
    QThreadPool::globalInstance()->start(
        [path = item.path, relay = MainThreadRelay::forLifetimeOf(context), completion = std::move(completion)] {
            relay->post([completion, result = readPicture(path)] { completion(result); });
        });
}

PhotoLibrary& PhotoLibrary::shared()
{
    static PhotoLibrary desktop;
    return testLibrary ? *testLibrary : desktop;
}

void PhotoLibrary::setSharedForTesting(PhotoLibrary* library)
{
    testLibrary = library;
}
