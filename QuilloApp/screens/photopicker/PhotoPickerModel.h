#pragma once

#include "CommonTexts.h"
#include "PhotoLibrary.h"
#include "PhotoPickerTexts.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <stop_token>

// The photo picker's screen: the library's pictures as a grid, listed off
// the main thread when the model is made; closing it stops the listing. A choice is reported once, and
// the picker then asks to be closed; so does cancelling.
class PhotoPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the slot editor.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(PhotoPickerTexts texts READ texts CONSTANT)
    Q_PROPERTY(CommonTexts commonTexts READ commonTexts CONSTANT)

public:
    enum Role { urlRole = Qt::UserRole + 1, nameRole, thumbnailRole };

    // Thumbnails are drawn by the app's image provider of this name, which
    // decodes them like icons; its image id names the picture's path.
    static constexpr auto thumbnailProvider = "photo-thumbnail";
    [[nodiscard]] static QUrl thumbnailURL(const QString& path);
    [[nodiscard]] static QString pathOfThumbnail(const QString& id);

    // The most pictures listed; the newest are kept.
    static constexpr int pictureLimit = 2000;

    explicit PhotoPickerModel(PhotoLibrary& library, QObject* parent = nullptr);
    ~PhotoPickerModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] static PhotoPickerTexts texts() { return {}; }
    [[nodiscard]] static CommonTexts commonTexts() { return {}; }
    [[nodiscard]] QString folder() const { return m_folder; }

    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void loadingChanged();
    void chosen(const PhotoPickerItem& item);
    void dismissRequested();

private:
    void showPictures(const QStringList& pictures);
    void close();

    std::stop_source m_stop;
    QString m_folder;
    QStringList m_pictures;
    bool m_loading = true;
    bool m_closed = false;
};
