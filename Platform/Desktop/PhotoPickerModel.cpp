#include "PhotoPickerModel.h"

#include "MainThreadRelay.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

// Lists a library's pictures on a worker thread and hands them to `done` on
// its own thread. It goes with its model and waits for the worker then, so
// the library is never used after the model is gone.
class PictureListing final : public QObject {
public:
    PictureListing(const PhotoLibrary& library, QObject* parent, std::function<void(const QStringList&)> done)
        : QObject(parent), m_done(std::move(done))
    {
        QThreadPool::globalInstance()->start(
            [this, &library, relay = MainThreadRelay::forLifetimeOf(this), finished = m_finished] {
                QStringList pictures = library.pictures(PhotoPickerModel::pictureLimit);
                relay->post([this, pictures = std::move(pictures)] { m_done(pictures); });
                finished->release();
            });
    }

    ~PictureListing() override { m_finished->acquire(); }

private:
    std::function<void(const QStringList&)> m_done;
    // Shared, so that releasing it never touches a listing already gone.
    std::shared_ptr<QSemaphore> m_finished = std::make_shared<QSemaphore>();
};

} // namespace

PhotoPickerModel::PhotoPickerModel(PhotoLibrary& library, QObject* parent)
    : QAbstractListModel(parent), m_folder(library.folder())
{
    new PictureListing(library, this, [this](const QStringList& pictures) {
        if (!pictures.isEmpty()) {
            beginInsertRows({}, 0, int(pictures.size()) - 1);
            m_pictures = pictures;
            endInsertRows();
        }
        m_loading = false;
        Q_EMIT loadingChanged();
    });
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
    default:
        return {};
    }
}

QHash<int, QByteArray> PhotoPickerModel::roleNames() const
{
    return {{urlRole, "url"}, {nameRole, "name"}};
}

void PhotoPickerModel::choose(int row)
{
    if (m_closed || row < 0 || row >= m_pictures.size())
        return;
    m_closed = true;
    Q_EMIT chosen(PhotoPickerItem{QUuid::createUuid(), m_pictures.at(row)});
    Q_EMIT dismissRequested();
}

void PhotoPickerModel::cancel()
{
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT dismissRequested();
}
