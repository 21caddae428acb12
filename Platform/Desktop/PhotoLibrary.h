#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

// One picture chosen in the photo picker. Every choice is a new item, so
// choosing the same picture again is a new selection and imports it again.
struct PhotoPickerItem {
    QUuid selection;
    QString path; // absolute path of the picture file

    friend bool operator==(const PhotoPickerItem&, const PhotoPickerItem&) = default;
};

struct PhotoLoadError {
    QString description; // English, for logs
};

// The desktop's stand-in for the phone's photo library: the pictures in the
// person's pictures folder (XDG_PICTURES_DIR, else ~/Pictures), read as the
// raw bytes of their files.
class PhotoLibrary {
public:
    // The picture's bytes; nothing for an empty file; an error when the file
    // is gone or cannot be read.
    using LoadResult = std::variant<std::optional<QByteArray>, PhotoLoadError>;

    virtual ~PhotoLibrary() = default;

    // The folder the picker shows.
    [[nodiscard]] virtual QString folder() const;

    // Whether `path` names a file in folder() or one of its subfolders, as
    // the listing finds them: the folders on the way are not links that lead
    // out of it. Names from outside (an image id) are checked with this.
    [[nodiscard]] bool holds(const QString& path) const;

    // The most files and folders one listing looks at: a pictures folder
    // may be the whole home directory.
    static constexpr int entryLimit = 100'000;

    // Lists the picture files under folder() and its subfolders, by the
    // suffixes of the image formats Qt reads, newest first, at most `limit`
    // of them, among the first `entries` files and folders met (those nearer
    // the top first). Blocking file-system work for a worker thread; it needs
    // nothing of the library, so it may outlive it, and it gives up with
    // nothing once its stop is requested.
    using PictureListing = std::function<QStringList(std::stop_token stop)>;
    [[nodiscard]] virtual PictureListing pictureListing(int limit, int entries) const;

    // The same listing, run here to its end.
    [[nodiscard]] QStringList pictures(int limit, int entries = entryLimit) const
    {
        return pictureListing(limit, entries)({});
    }

    // Reads the item's file off the main thread. `completion` runs once,
    // later, on the context's thread, and not at all when the context is gone.
    virtual void loadData(const PhotoPickerItem& item, QObject* context, std::function<void(LoadResult)> completion);
};
