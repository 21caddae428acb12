#include "DesktopEntryFiles.h"

#include "RegularFile.h"

#include <QFile>
#include <QStringDecoder>

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace DesktopEntryFiles {

namespace {

const QByteArray desktopSuffix = ".desktop";

std::optional<QString> utf8Name(const char* bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder(QByteArrayView(bytes));
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

// d_type where the file system gives it, else lstat: a link is a link.
unsigned char typeOf(int directory, const dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type;
    struct stat info {};
    if (::fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(info.st_mode))
        return DT_DIR;
    if (S_ISLNK(info.st_mode))
        return DT_LNK;
    return S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

// Walks one directory given as an open descriptor (closed here).
void walk(int fd, const QString& path, const QString& idPrefix, int depth, QList<File>& found)
{
    DIR* directory = ::fdopendir(fd);
    if (!directory) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const std::optional<QString> text = utf8Name(entry->d_name);
        if (!text)
            continue;
        const unsigned char type = typeOf(::dirfd(directory), entry);
        if (type == DT_DIR) {
            if (depth >= depthLimit)
                continue;
            const int child = ::openat(::dirfd(directory), entry->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (child >= 0)
                walk(child, path + QLatin1Char('/') + *text, idPrefix + *text + QLatin1Char('-'), depth + 1, found);
        } else if ((type == DT_REG || type == DT_LNK) && name.endsWith(desktopSuffix) &&
                   name.size() > desktopSuffix.size()) {
            found.append({idPrefix + text->chopped(int(desktopSuffix.size())), path + QLatin1Char('/') + *text});
        }
    }
    ::closedir(directory);
}

} // namespace

QStringList directories()
{
    QStringList result{QFile::decodeName(g_get_user_data_dir()) + QStringLiteral("/applications")};
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        result.append(QFile::decodeName(*dir) + QStringLiteral("/applications"));
    return result;
}

QList<File> below(const QString& directory)
{
    QList<File> found;
    // The applications directory itself may be a link (a person's dotfiles).
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
        walk(fd, directory, QString(), 0, found);
    std::sort(found.begin(), found.end(), [](const File& a, const File& b) {
        return std::tie(a.desktopID, a.path) < std::tie(b.desktopID, b.path);
    });
    return found;
}

std::optional<QByteArray> read(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path) || file.size() > sizeLimit)
        return std::nullopt;
    // One byte more than its size: a file that grows meanwhile is refused.
    QByteArray bytes = file.read(file.size() + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > sizeLimit)
        return std::nullopt;
    return bytes;
}

std::optional<QString> find(const QString& desktopID)
{
    for (const QString& directory : directories())
        for (const File& file : below(directory))
            if (file.desktopID == desktopID)
                return file.path;
    return std::nullopt;
}

} // namespace DesktopEntryFiles
