#pragma once

#include "AppServices.h"
#include "ContentTree.h"
#include "FolderEditorRequest.h"
#include "HomeCard.h"
#include "HomeTexts.h"
#include "QuilloModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BackupsModel;
class FolderEditorModel;
class FolderStore;

// What a folder's card on the home screen shows, from the folder alone.
namespace FolderCard {

// "示例 · 点此编辑成自己的文件夹" for the sample folder, else the number of
// configured slots.
[[nodiscard]] QString subtitle(const QuilloModel& folder);
[[nodiscard]] QString accessibilityLabel(const QuilloModel& folder);
// The folder drawn as a small widget draws it.
[[nodiscard]] ContentTree preview(const QuilloModel& folder);

} // namespace FolderCard

namespace KeptCopyNotice {

// A path as the notice shows it: "~" for the home directory.
[[nodiscard]] QString shownPath(const QString& path, const QString& home);

} // namespace KeptCopyNotice

// The home screen's state and actions over the app's folder store: the
// cards, the shared-space warning, the notice of a kept copy and the one
// folder editor it may have open. It never writes folders; the editor does.
class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app.")
    Q_MOC_INCLUDE("FolderEditorModel.h")
    Q_MOC_INCLUDE("BackupsModel.h")
    Q_PROPERTY(HomeTexts texts READ texts CONSTANT)
    // In the store's order.
    Q_PROPERTY(QList<HomeCard> cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(bool showsSharedSpaceWarning READ showsSharedSpaceWarning NOTIFY sharedSpaceWarningChanged)
    // Where the last save kept the version of the folders file it replaced,
    // as the notice shows it; empty while there is no notice.
    Q_PROPERTY(QString keptCopyPath READ keptCopyPath NOTIFY keptCopyChanged)
    Q_PROPERTY(bool showsKeptCopyNotice READ showsKeptCopyNotice NOTIFY keptCopyChanged)
    // The FolderEditorModel of the request, or null while none is open.
    Q_PROPERTY(FolderEditorModel* folderEditor READ folderEditor NOTIFY editorRequestChanged)
    // The BackupsModel of the backups screen, or null while it is not open.
    Q_PROPERTY(BackupsModel* backups READ backups NOTIFY backupsChanged)
    // The cards a window of the phone's height can show at once: made with
    // their content for the first frame, the others once it is on screen.
    Q_PROPERTY(int cardsInFirstFrame READ cardsInFirstFrame CONSTANT)

public:
    [[nodiscard]] static int cardsInFirstFrame() { return 5; }

    explicit HomeModel(AppServices services, QObject* parent = nullptr);
    ~HomeModel() override;

    [[nodiscard]] static HomeTexts texts() { return {}; }
    [[nodiscard]] QList<HomeCard> cards() const { return m_cards; }
    [[nodiscard]] bool showsSharedSpaceWarning() const { return m_showsSharedSpaceWarning; }
    [[nodiscard]] QString keptCopyPath() const { return m_keptCopyPath; }
    [[nodiscard]] bool showsKeptCopyNotice() const { return !m_keptCopyPath.isEmpty(); }
    [[nodiscard]] const std::optional<FolderEditorRequest>& editorRequest() const { return m_editorRequest; }
    [[nodiscard]] FolderEditorModel* folderEditor() const;
    [[nodiscard]] BackupsModel* backups() const;

    // Opens the editor on a new blank folder "新文件夹", not stored yet.
    Q_INVOKABLE void newFolder();
    // Opens the editor on a copy of the stored folder at `row`.
    Q_INVOKABLE void openFolder(int row);
    // Opens the backups screen (where folders are also exported and
    // imported); with a path, it asks there whether to import that file.
    Q_INVOKABLE void openBackups();
    void importFile(const QString& path);
    // A ".quillo" file by its path or file: URL (opened or dropped on the
    // app) is imported after asking; false for anything else.
    Q_INVOKABLE bool importLink(const QString& text);
    // Reads the shared-space condition again; the app calls this whenever
    // its window becomes active.
    Q_INVOKABLE void refresh();
    // The person has read the notice of the kept copy.
    Q_INVOKABLE void dismissKeptCopyNotice();

Q_SIGNALS:
    void cardsChanged();
    void sharedSpaceWarningChanged();
    void keptCopyChanged();
    void editorRequestChanged();
    void backupsChanged();

private:
    void present(FolderEditorRequest request);
    void dismissEditor();
    void updateCards();
    void setKeptCopyPath(const QString& path);

    AppServices m_services;
    FolderStore& m_store;
    QList<HomeCard> m_cards;
    // What the cards were made from.
    QList<QuilloModel> m_cardFolders;
    bool m_showsSharedSpaceWarning = false;
    QString m_keptCopyPath;
    std::optional<FolderEditorRequest> m_editorRequest;
    QPointer<FolderEditorModel> m_folderEditor;
    QPointer<BackupsModel> m_backups;
};
