#pragma once

#include "AppServices.h"
#include "AppStoreApplicationSearch.h"
#include "ApplicationCatalogEntry.h"
#include "ApplicationSearching.h"
#include "ContentTree.h"
#include "IconImageStore.h"
#include "IconSymbolChoice.h"
#include "PhotoLibrary.h"
#include "SlotConfig.h"
#include "SlotEditorTexts.h"
#include "SymbolCell.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class ApplicationPickerModel;
class PhotoPickerModel;

// The state, rules and actions of the sheet on which a person edits one
// slot of the folder being edited: what it opens, its name and its icon.
// It never writes the folder: "完成" hands the edited slot and the icon files
// it imported and still uses to onSave; every other file it imported is
// deleted when the sheet closes. The Qt Quick view only binds to this.
//
// All of it lives on the main thread. Photo imports and application icon
// downloads are tasks keyed to their input: a new input cancels the run in
// progress. Once the sheet is finished, late results change nothing and
// write no file.
class SlotEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the folder editor.")
    Q_MOC_INCLUDE("ApplicationPickerModel.h")
    Q_MOC_INCLUDE("PhotoPickerModel.h")
    Q_PROPERTY(SlotEditorTexts texts READ texts CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString appearanceFooter READ appearanceFooter CONSTANT)
    Q_PROPERTY(QString clearDialogTitle READ clearDialogTitle CONSTANT)

    // The draft as the controls see it.
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY draftChanged)
    Q_PROPERTY(int launchKind READ launchKindIndex WRITE setLaunchKindIndex NOTIFY draftChanged)
    Q_PROPERTY(QString launchValue READ launchValueBinding WRITE setLaunchValueBinding NOTIFY draftChanged)
    Q_PROPERTY(Kind draftLaunchKind READ draftLaunchKind NOTIFY draftChanged)
    Q_PROPERTY(QStringList shortcutSuggestions READ shortcutSuggestions NOTIFY draftChanged)
    Q_PROPERTY(QString shortcutNote READ shortcutNote CONSTANT)
    Q_PROPERTY(ContentTree previewContent READ previewContent NOTIFY draftChanged)
    Q_PROPERTY(double previewIconSize READ previewIconSizeBinding CONSTANT)

    // Derived texts and states of the launch settings.
    Q_PROPERTY(QStringList kindLabels READ kindLabels NOTIFY draftChanged)
    Q_PROPERTY(bool desktopActionInForce READ desktopActionInForce NOTIFY draftChanged)
    Q_PROPERTY(QString chosenApplicationName READ chosenApplicationName NOTIFY draftChanged)
    Q_PROPERTY(QString kindNote READ kindNote NOTIFY draftChanged)
    Q_PROPERTY(bool validLaunch READ validLaunch NOTIFY draftChanged)
    Q_PROPERTY(QString invalidLaunchMessage READ invalidLaunchMessage NOTIFY draftChanged)
    Q_PROPERTY(bool showsTestLaunch READ showsTestLaunch NOTIFY draftChanged)
    Q_PROPERTY(bool testLaunchEnabled READ testLaunchEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool showsClearLaunchTarget READ showsClearLaunchTarget NOTIFY draftChanged)
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY stateChanged)
    Q_PROPERTY(bool clearSlotEnabled READ clearSlotEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY stateChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY stateChanged)

    // The name and icon section.
    Q_PROPERTY(QString photoButtonTitle READ photoButtonTitle NOTIFY draftChanged)
    // In the order of IconSymbolChoice::simpleIcons().
    Q_PROPERTY(QList<SymbolCell> symbols READ symbolCells NOTIFY draftChanged)

    // What is presented; the view sets a flag back to false when it closes.
    Q_PROPERTY(
        bool showApplicationPicker READ showApplicationPicker WRITE setShowApplicationPicker NOTIFY presentationChanged)
    Q_PROPERTY(ApplicationPickerModel* applicationPicker READ applicationPicker NOTIFY presentationChanged)
    Q_PROPERTY(bool showPhotoPicker READ showPhotoPicker WRITE setShowPhotoPicker NOTIFY presentationChanged)
    Q_PROPERTY(PhotoPickerModel* photoPicker READ photoPicker NOTIFY presentationChanged)
    Q_PROPERTY(bool showDiscard READ showDiscard WRITE setShowDiscard NOTIFY presentationChanged)
    Q_PROPERTY(bool showClear READ showClear WRITE setShowClear NOTIFY presentationChanged)
    Q_PROPERTY(bool showLaunchError READ showLaunchError WRITE setShowLaunchError NOTIFY presentationChanged)
    Q_PROPERTY(bool showImportError READ showImportError WRITE setShowImportError NOTIFY presentationChanged)
    Q_PROPERTY(QString importErrorMessage READ importErrorMessage NOTIFY presentationChanged)
    Q_PROPERTY(bool showApplicationIconError READ showApplicationIconError WRITE setShowApplicationIconError NOTIFY
                   presentationChanged)

public:
    // What the draft opens, as QML names SlotLaunchKind.
    enum Kind {
        NoTarget = int(SlotLaunchKind::none),
        ApplicationTarget = int(SlotLaunchKind::application),
        ShortcutTarget = int(SlotLaunchKind::shortcut),
        URLTarget = int(SlotLaunchKind::url),
    };
    Q_ENUM(Kind)

    using OnSave = std::function<void(const SlotConfig& slot, const QSet<QString>& importedFiles)>;

    // The App Store client of `services` searches for the picker and fetches
    // application icons; its launcher runs the test launch.
    SlotEditorModel(SlotConfig slot, QUuid folderID, int index, OnSave onSave, AppServices services,
                    QObject* parent = nullptr);
    ~SlotEditorModel() override;

    [[nodiscard]] const SlotConfig& draft() const { return m_draft; }
    [[nodiscard]] const SlotConfig& original() const { return m_original; }
    [[nodiscard]] QUuid folderID() const { return m_folderID; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] const QSet<QString>& importedFiles() const { return m_importedFiles; }
    [[nodiscard]] bool isImporting() const { return m_isImporting; }
    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] const std::optional<ApplicationCatalogEntry>& selectedApplication() const
    {
        return m_selectedApplication;
    }

    [[nodiscard]] static SlotEditorTexts texts() { return {}; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString appearanceFooter() const;
    [[nodiscard]] QString clearDialogTitle() const;

    // The system the services name is version 27.0 or later.
    [[nodiscard]] bool supportsSystemShortcuts() const;
    // The slot keeps the action the home screen bound to it.
    [[nodiscard]] bool desktopActionInForce() const;
    [[nodiscard]] bool isDirty() const;
    [[nodiscard]] bool validLaunch() const;

    // The kind picker and the link and shortcut-name fields. Any write makes
    // the slot the app's own and forgets the chosen application's name; a
    // new kind also empties the value.
    [[nodiscard]] SlotLaunchKind launchKindBinding() const;
    void setLaunchKindBinding(SlotLaunchKind kind);
    [[nodiscard]] QString launchValueBinding() const { return m_draft.launchValue; }
    void setLaunchValueBinding(const QString& value);

    // The shortcuts of the shortcuts folder the typed name could mean (all of
    // them while it is empty), the typed name itself left out; read when the
    // editor opens. Empty unless the slot runs a shortcut.
    [[nodiscard]] QStringList shortcutSuggestions() const;
    // A suggestion picked: the shortcut-name field's write, and a slot
    // without a name of its own is named after the shortcut.
    Q_INVOKABLE void chooseShortcut(const QString& name);
    // The note under the shortcut-name field: where shortcuts live and how
    // to make one.
    [[nodiscard]] QString shortcutNote() const;

    [[nodiscard]] QString displayName() const { return m_draft.displayName; }
    void setDisplayName(const QString& name);

    [[nodiscard]] int launchKindIndex() const { return int(launchKindBinding()); }
    void setLaunchKindIndex(int kind);
    [[nodiscard]] Kind draftLaunchKind() const { return Kind(m_draft.launchKind); }
    // The draft drawn as the widget draws it.
    [[nodiscard]] ContentTree previewContent() const;
    static constexpr double previewIconSize = 76;
    [[nodiscard]] static double previewIconSizeBinding() { return previewIconSize; }

    [[nodiscard]] QStringList kindLabels() const;
    // The application's name on the "选择应用" row; empty when none is shown.
    [[nodiscard]] QString chosenApplicationName() const;
    // The text under the picker for the kinds without a field.
    [[nodiscard]] QString kindNote() const;
    // Empty while the launch is valid.
    [[nodiscard]] QString invalidLaunchMessage() const;
    [[nodiscard]] bool showsTestLaunch() const;
    [[nodiscard]] bool testLaunchEnabled() const;
    [[nodiscard]] bool showsClearLaunchTarget() const;
    [[nodiscard]] bool canFinish() const;
    [[nodiscard]] bool clearSlotEnabled() const;
    [[nodiscard]] QString photoButtonTitle() const;
    [[nodiscard]] QList<SymbolCell> symbolCells() const;
    [[nodiscard]] const QList<IconSymbolChoice>& symbols() const { return IconSymbolChoice::simpleIcons(); }

    // The picker's choice.
    void chooseApplication(const ApplicationCatalogEntry& entry);
    // A new photo selection; starts its import and cancels one in progress.
    void setPickerItem(const std::optional<PhotoPickerItem>& item);

    Q_INVOKABLE void chooseSymbol(const QString& symbol);
    Q_INVOKABLE void testLaunch();
    Q_INVOKABLE void clearLaunchTarget();
    // "完成", "取消", "放弃修改" and "清空".
    Q_INVOKABLE void finishEditing();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void clear();
    // Deletes every imported file not in `keeping` and forgets them all.
    void cleanImports(const QSet<QString>& keeping);

    [[nodiscard]] bool showApplicationPicker() const { return m_showApplicationPicker; }
    void setShowApplicationPicker(bool shows);
    [[nodiscard]] ApplicationPickerModel* applicationPicker() const { return m_applicationPicker.get(); }
    [[nodiscard]] bool showPhotoPicker() const { return m_showPhotoPicker; }
    void setShowPhotoPicker(bool shows);
    [[nodiscard]] PhotoPickerModel* photoPicker() const { return m_photoPicker.get(); }
    [[nodiscard]] bool showDiscard() const { return m_showDiscard; }
    void setShowDiscard(bool shows);
    [[nodiscard]] bool showClear() const { return m_showClear; }
    void setShowClear(bool shows);
    [[nodiscard]] bool showLaunchError() const { return m_showLaunchError; }
    void setShowLaunchError(bool shows);
    [[nodiscard]] bool showImportError() const { return m_showImportError; }
    void setShowImportError(bool shows);
    // The sentence of the import alert: a picture too large says so.
    [[nodiscard]] QString importErrorMessage() const;
    [[nodiscard]] bool showApplicationIconError() const { return m_showApplicationIconError; }
    void setShowApplicationIconError(bool shows);

Q_SIGNALS:
    void draftChanged();
    // isImporting, isDirty and what follows from them.
    void stateChanged();
    void presentationChanged();
    // The sheet closes: after Finish, Cancel without changes, or Discard.
    void dismissRequested();

private:
    void readInstalledApplications(ApplicationPickerModel& picker) const;
    void setDraft(SlotConfig draft);
    void setImporting(bool importing);
    void setFlag(bool& flag, bool value);
    void close();
    void importIcon(const PhotoPickerItem& item, const CancellationToken& cancellation);
    void importApplicationIcon(const ApplicationCatalogEntry& entry, const CancellationToken& cancellation);
    void startApplicationIconTask();
    std::optional<QString> saveIcon(const std::optional<QByteArray>& bytes,
                                    IconImageStore::SaveFailure* failure = nullptr);
    void showImportFailure(bool tooLarge);

    SlotConfig m_draft;
    const SlotConfig m_original;
    const QUuid m_folderID;
    const int m_index;
    OnSave m_onSave;

    std::optional<PhotoPickerItem> m_pickerItem;
    QSet<QString> m_importedFiles;
    bool m_isImporting = false;
    std::optional<ApplicationCatalogEntry> m_selectedApplication;
    bool m_finished = false;
    // The runs in progress; replaced (and cancelled) when their key changes.
    CancellationToken m_photoTask;
    CancellationToken m_applicationIconTask;

    bool m_showApplicationPicker = false;
    bool m_showPhotoPicker = false;
    bool m_showDiscard = false;
    bool m_showClear = false;
    bool m_showLaunchError = false;
    bool m_showImportError = false;
    bool m_importTooLarge = false;
    bool m_showApplicationIconError = false;
    AppServices m_services;
    AppStoreSearching m_searching;
    QStringList m_shortcutNames;
    std::unique_ptr<ApplicationPickerModel> m_applicationPicker;
    std::unique_ptr<PhotoPickerModel> m_photoPicker;
};
