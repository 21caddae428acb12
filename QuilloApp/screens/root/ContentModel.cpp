#include "ContentModel.h"

#include "FolderEditorModel.h"
#include "FolderStore.h"
#include "SlotLauncher.h"

#include <utility>

ContentModel::ContentModel(AppServices services, QObject* parent)
    : QObject(parent), m_services(services), m_store(services.folders),
      m_shortcutLinkPrompt(services.folders, services.shortcuts,
                           [&launcher = services.launcher](const QString& url) { launcher.openURL(url, [](bool) {}); })
{
    connect(&m_store, &FolderStore::configureRequestChanged, this, &ContentModel::follow);
    follow();
}

ContentModel::~ContentModel() = default;

QList<ContentTab> ContentModel::tabs()
{
    return {{texts().foldersTab, QStringLiteral("folder.fill")},
            {texts().helpTab, QStringLiteral("questionmark.circle.fill")}};
}

void ContentModel::setCurrentTab(int tab)
{
    if (tab == m_currentTab || tab < FoldersTab || tab > HelpTab)
        return;
    m_currentTab = tab;
    Q_EMIT currentTabChanged();
}

FolderEditorModel* ContentModel::folderEditor() const
{
    return m_folderEditor;
}

bool ContentModel::showsFolderEditor() const
{
    return m_presented && !m_folderMissing;
}

bool ContentModel::showsMissingFolder() const
{
    return m_folderMissing;
}

QString ContentModel::missingFolderSymbol()
{
    return QStringLiteral("folder.badge.questionmark");
}

void ContentModel::closeSheet()
{
    // The editor gave way to the request that waited for it.
    if (m_waiting) {
        present(std::exchange(m_waiting, std::nullopt));
        return;
    }
    m_store.setConfigureRequest(std::nullopt);
    // Cleared already by someone else: the sheet still goes.
    present(std::nullopt);
}

void ContentModel::follow()
{
    const std::optional<ConfigureRequest>& request = m_store.configureRequest();
    if (request && m_presented && m_presented->id == request->id)
        return;
    if (request && m_folderEditor && m_folderEditor->holdsEdits()) {
        m_waiting = request;
        m_folderEditor->leave();
        return;
    }
    m_waiting.reset();
    present(request);
}

void ContentModel::dropWaiting()
{
    if (!m_waiting)
        return;
    m_waiting.reset();
    // The store's request is again the one on screen.
    m_store.setConfigureRequest(m_presented);
}

void ContentModel::present(const std::optional<ConfigureRequest>& request)
{
    if (!request && !m_presented)
        return;
    FolderEditorModel* previous = m_folderEditor;
    m_folderEditor = nullptr;
    if (previous)
        previous->disconnect(this);

    m_presented = request;
    const std::optional<QuilloModel> folder = request ? m_store.folder(request->folderID) : std::nullopt;
    m_folderMissing = request && !folder;
    // A new request is a presentation of its own, even for the same folder:
    // the view lets the previous editor go before the next one comes.
    if (previous && folder)
        Q_EMIT sheetChanged();
    if (folder) {
        m_folderEditor = new FolderEditorModel(m_services, *folder, false, request->slotIndex, this);
        connect(m_folderEditor, &FolderEditorModel::dismissRequested, this, &ContentModel::closeSheet);
        connect(m_folderEditor, &FolderEditorModel::stayed, this, &ContentModel::dropWaiting);
    }
    Q_EMIT sheetChanged();
    if (request)
        Q_EMIT requestPresented(*request);
    // Later: it may be in the middle of the call that asked for the
    // dismissal, and the view that showed it goes first.
    if (previous)
        previous->deleteLater();
}
