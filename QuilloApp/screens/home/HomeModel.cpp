/*
 * Turns the folder store's contents into home-screen cards and manages two child screens, the
 * folder editor and the backups screen. Store signals drive the display: a folder change rebuilds
 * the cards and rechecks the shared container, and a kept copy sets the notice path. User actions
 * end in present() or openBackups(), which create a child model, store it in a guarded pointer and
 * then signal the view. Dismissal runs the other way: deletion is deferred, the pointer is
 * cleared, and the view is told last.
 */
#include "HomeModel.h"

#include "AppGroup.h"
#include "BackupsModel.h"
#include "FolderEditorModel.h"
#include "FolderExportFile.h"
#include "FolderGridView.h"
#include "FolderStore.h"
#include "SlotIconView.h"

#include <QDir>
#include <QUrl>

namespace FolderCard {

QString subtitle(const QuilloModel& folder)
{
    // The sample folder keeps its own subtitle however many slots are configured.
    if (folder.isDemo)
        return HomeTexts{}.demoSubtitle;
    return HomeTexts::configuredSubtitle(folder.configuredSlotCount());
}

QString accessibilityLabel(const QuilloModel& folder)
{
    return HomeTexts::cardLabel(folder.name);
}

ContentTree preview(const QuilloModel& folder)
{
    const bool showNames = folder.showNames;
    const FolderGridView grid{folder, FolderWidgetSize::small, showNames, true,
                              [showNames](int, const SlotConfig& slot) {
                                  return StandardSlotCell{slot, showNames}.body();
                              }};
    return {grid.body()};
}

} // namespace FolderCard

QString KeptCopyNotice::shownPath(const QString& path, const QString& home)
{
    // Cleaning drops a trailing slash, so the later comparisons can add exactly one.
    const QString root = QDir::cleanPath(home);
    // With an empty root, any absolute path would match the prefix test below and wrongly gain a
    // "~".
    if (root.isEmpty() || root == QStringLiteral("/"))
        return path;
    if (path == root)
        return QStringLiteral("~");
    // The added slash keeps siblings out: with home "/home/ann", "/home/ann/a.json" becomes
    // "~/a.json", while "/home/anna/a.json" stays whole.
    if (path.startsWith(root + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(root.size());
    return path;
}

HomeModel::HomeModel(AppServices services, QObject* parent)
    : QObject(parent), m_services(services), m_store(services.folders)
{
    connect(&m_store, &FolderStore::foldersChanged, this, [this] {
        updateCards();
        refresh();
    });
    connect(&m_store, &FolderStore::copyKept, this,
            [this](const QString& path) { setKeptCopyPath(KeptCopyNotice::shownPath(path, QDir::homePath())); });
    // The signal reports only later changes, so folders already loaded need this first pass.
    updateCards();
    m_showsSharedSpaceWarning = !AppGroup::isSharedContainerAvailable();
}

// The editor is a child; it goes with this model.
HomeModel::~HomeModel() = default;

FolderEditorModel* HomeModel::folderEditor() const
{
    return m_folderEditor;
}

void HomeModel::newFolder()
{
    present({QuilloModel::blank(texts().newFolderName), true});
}

void HomeModel::openFolder(int row)
{
    const QList<QuilloModel>& folders = m_store.folders();
    if (row < 0 || row >= folders.size())
        return;
    present({folders[row], false});
}

BackupsModel* HomeModel::backups() const
{
    return m_backups;
}

void HomeModel::openBackups()
{
    if (m_backups)
        return;
    auto* backups = new BackupsModel(m_services, this);
    // A dismissed model lives until the event loop deletes it, so a repeated request from it must
    // not close a newer screen.
    connect(backups, &BackupsModel::dismissRequested, this, [this, backups] {
        if (backups != m_backups)
            return;
        // The view may still be running the handler that asked.
        m_backups->deleteLater();
        m_backups.clear();
        Q_EMIT backupsChanged();
    });
    m_backups = backups;
    Q_EMIT backupsChanged();
}

void HomeModel::importFile(const QString& path)
{
    openBackups();
    // openBackups() leaves m_backups set whether it made the model or found one open.
    m_backups->askImport(path);
}

bool HomeModel::importLink(const QString& text)
{
    const QUrl url(text);
    const QString path = url.isLocalFile() ? url.toLocalFile() : text;
    // Only absolute paths pass, so "a.quillo" is refused; the suffix may be in either case.
    if (!path.startsWith(QLatin1Char('/')) ||
        !path.endsWith(QLatin1Char('.') + QLatin1String(FolderExportFile::suffix), Qt::CaseInsensitive))
        return false;
    importFile(path);
    return true;
}

void HomeModel::refresh()
{
    const bool shows = !AppGroup::isSharedContainerAvailable();
    if (shows == m_showsSharedSpaceWarning)
        return;
    m_showsSharedSpaceWarning = shows;
    Q_EMIT sharedSpaceWarningChanged();
}

void HomeModel::dismissKeptCopyNotice()
{
    setKeptCopyPath({});
}

void HomeModel::setKeptCopyPath(const QString& path)
{
    if (path == m_keptCopyPath)
        return;
    m_keptCopyPath = path;
    Q_EMIT keptCopyChanged();
}

void HomeModel::present(FolderEditorRequest request)
{
    if (m_editorRequest)
        return; // one editor sheet at a time
    auto* editor = new FolderEditorModel(m_services, request.folder, request.isNew, std::nullopt, this);
    // A closed editor lives on until deleted; only the open one counts.
    connect(editor, &FolderEditorModel::dismissRequested, this, [this, editor] {
        if (editor == m_folderEditor)
            dismissEditor();
    });
    m_folderEditor = editor;
    // Moved only after the editor was built from the request's folder; pointer and request are
    // both set before the signal.
    m_editorRequest = std::move(request);
    Q_EMIT editorRequestChanged();
}

void HomeModel::dismissEditor()
{
    // The sheet's view may still be running the handler that asked.
    m_folderEditor->deleteLater();
    // Deferred deletion would leave the pointer set for now, so it is cleared before the view
    // reads it again.
    m_folderEditor.clear();
    // Until this is empty, present() ignores further requests.
    m_editorRequest.reset();
    Q_EMIT editorRequestChanged();
}

void HomeModel::updateCards()
{
    // The same folders read again (each time the app becomes active) would
    // only make the same cards anew.
    if (m_cardFolders == m_store.folders())
        return;
    // Keeps the store's order, which lets openFolder() use a card's row as a folder index.
    m_cardFolders = m_store.folders();
    QList<HomeCard> cards;
    for (const QuilloModel& folder : m_cardFolders)
        cards.append({folder.name, FolderCard::subtitle(folder), FolderCard::accessibilityLabel(folder),
                      FolderCard::preview(folder)});
    m_cards = cards;
    Q_EMIT cardsChanged();
}
