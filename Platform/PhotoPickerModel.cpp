/*
 * Lists the library's pictures on a pool thread and shows them as rows once the whole list has
 * arrived. The constructor starts the listing, the watcher brings the result back to the model's
 * thread, and showPictures fills the rows and ends the loading state. Choosing or cancelling
 * closes the model for good, and both closing and destruction ask the listing to stop through the
 * shared stop state.
 */
#include "PhotoPickerModel.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <memory>

PhotoPickerModel::PhotoPickerModel(PhotoLibrary& library, QObject* parent)
    : QAbstractListModel(parent), m_folder(library.folder())
{
    // The listing needs nothing of the library or of this model: closing the
    // picker stops it and never waits for it. The watcher goes with the
    // model, and a late result with it.
    auto promise = std::make_shared<QPromise<QStringList>>();
    auto* watcher = new QFutureWatcher<QStringList>(this);
    // Connected before setFuture, so that a listing which finishes at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { showPictures(watcher->result()); });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start(
        [promise, stop = m_stop.get_token(), listing = library.pictureListing(pictureLimit, PhotoLibrary::entryLimit)] {
            promise->start();
            promise->addResult(listing(stop));
            promise->finish();
        });
}

PhotoPickerModel::~PhotoPickerModel()
{
    m_stop.request_stop();
}

void PhotoPickerModel::showPictures(const QStringList& pictures)
{
    // An empty list would announce rows 0 to -1, which is no valid range; three pictures announce
    // 0 to 2. Loading ends either way.
    if (!pictures.isEmpty()) {
        beginInsertRows({}, 0, int(pictures.size()) - 1);
        m_pictures = pictures;
        endInsertRows();
    }
    m_loading = false;
    Q_EMIT loadingChanged();
}

int PhotoPickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_pictures.size());
}

QVariant PhotoPickerModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& path = m_pictures.at(index.row());
    switch (role) {
    case urlRole:
        return QUrl::fromLocalFile(path);
    case nameRole:
        return QFileInfo(path).fileName();
    case thumbnailRole:
        return thumbnailURL(path);
    default:
        return {};
    }
}

QHash<int, QByteArray> PhotoPickerModel::roleNames() const
{
    return {{urlRole, "url"}, {nameRole, "name"}, {thumbnailRole, "thumbnail"}};
}

namespace {

// The URL alphabet has no "/" or "+", and the padding is left out, so a path stays one plain
// segment of the image URL.
constexpr auto idEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QUrl PhotoPickerModel::thumbnailURL(const QString& path)
{
    return QUrl(QStringLiteral("image://%1/%2")
                    .arg(QLatin1String(thumbnailProvider), QString::fromLatin1(path.toUtf8().toBase64(idEncoding))));
}

QString PhotoPickerModel::pathOfThumbnail(const QString& id)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(id.toLatin1(), idEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

void PhotoPickerModel::choose(int row)
{
    if (m_closed || row < 0 || row >= m_pictures.size())
        return;
    // Closed before the signals go out, so a slot that calls choose or cancel again has no effect
    // and the choice is reported once.
    close();
    Q_EMIT chosen(PhotoPickerItem{QUuid::createUuid(), m_pictures.at(row)});
    Q_EMIT dismissRequested();
}

void PhotoPickerModel::cancel()
{
    if (m_closed)
        return;
    close();
    Q_EMIT dismissRequested();
}

void PhotoPickerModel::close()
{
    m_closed = true;
    m_stop.request_stop();
}
