#pragma once

#include "AppServices.h"
#include "CommonTexts.h"
#include "ConfigureRequest.h"
#include "ContentTab.h"
#include "ContentTexts.h"
#include "ShortcutLinkPrompt.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FolderEditorModel;
class FolderStore;

// The root view's state: the selected tab, and the sheet of the store's
// configure request, presented once per request id: the folder editor at
// the requested slot, or the missing-folder page when the store has no such
// folder. Closing the sheet clears the request and does nothing else. A
// request never replaces an editor that holds edits at once: it waits while
// the editor asks whether to discard them, and is dropped when the person
// keeps editing. Over it all, the question a shortcut link from elsewhere
// may ask.
class ContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app.")
    Q_MOC_INCLUDE("FolderEditorModel.h")
    Q_PROPERTY(ContentTexts texts READ texts CONSTANT)
    // In order.
    Q_PROPERTY(QList<ContentTab> tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    // Whether the editor's sheet is up, and the FolderEditorModel it shows
    // (null for a moment while one request replaces another).
    Q_PROPERTY(bool showsFolderEditor READ showsFolderEditor NOTIFY sheetChanged)
    Q_PROPERTY(FolderEditorModel* folderEditor READ folderEditor NOTIFY sheetChanged)
    Q_PROPERTY(bool showsMissingFolder READ showsMissingFolder NOTIFY sheetChanged)
    Q_PROPERTY(QString missingFolderSymbol READ missingFolderSymbol CONSTANT)
    Q_PROPERTY(ShortcutLinkPrompt* shortcutLinkPrompt READ shortcutLinkPrompt CONSTANT)

public:
    enum Tab { FoldersTab = 0, HelpTab = 1 };
    Q_ENUM(Tab)

    explicit ContentModel(AppServices services, QObject* parent = nullptr);
    ~ContentModel() override;

    [[nodiscard]] static ContentTexts texts() { return {}; }
    [[nodiscard]] static QList<ContentTab> tabs();
    [[nodiscard]] int currentTab() const { return m_currentTab; }
    void setCurrentTab(int tab);

    // The request on screen, if any, and the one waiting to replace it.
    [[nodiscard]] const std::optional<ConfigureRequest>& presentedRequest() const { return m_presented; }
    [[nodiscard]] const std::optional<ConfigureRequest>& waitingRequest() const { return m_waiting; }
    [[nodiscard]] FolderEditorModel* folderEditor() const;
    [[nodiscard]] bool showsFolderEditor() const;
    [[nodiscard]] bool showsMissingFolder() const;

    [[nodiscard]] static QString missingFolderSymbol();

    [[nodiscard]] ShortcutLinkPrompt* shortcutLinkPrompt() { return &m_shortcutLinkPrompt; }

    // The sheet was closed (the missing-folder page by Escape or a tap
    // beside it; the editor by asking to be dismissed).
    Q_INVOKABLE void closeSheet();

Q_SIGNALS:
    void currentTabChanged();
    void sheetChanged();
    // A request has just been put on screen.
    void requestPresented(const ConfigureRequest& request);

private:
    void follow();
    void present(const std::optional<ConfigureRequest>& request);
    void dropWaiting();

    AppServices m_services;
    FolderStore& m_store;
    int m_currentTab = FoldersTab;
    std::optional<ConfigureRequest> m_presented;
    std::optional<ConfigureRequest> m_waiting;
    bool m_folderMissing = false;
    QPointer<FolderEditorModel> m_folderEditor;
    ShortcutLinkPrompt m_shortcutLinkPrompt;
};
