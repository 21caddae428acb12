/*
 * Holds a working copy of one slot, changes it as the person edits, and hands it over when editing
 * finishes. Each edit copies the draft, alters the copy and passes it to setDraft(), which
 * notifies the view if something really changed. Chosen photos and applications start asynchronous
 * loads that both end in saveIcon(), where the new file is recorded in m_importedFiles and put
 * into the draft. While a load runs, m_isImporting blocks finishing and several other actions.
 * Finishing calls onSave first, then deletes the imported files the draft no longer uses, then
 * asks for the sheet to close; discarding deletes them all.
 */
#include "SlotEditorModel.h"

#include "ApplicationCatalog.h"
#include "ApplicationPickerModel.h"
#include "FolderStore.h"
#include "IconImageStore.h"
#include "InstalledApplicationEntries.h"
#include "LaunchURLBuilder.h"
#include "MainThreadRelay.h"
#include "PhotoPickerModel.h"
#include "Shortcuts.h"
#include "SlotIconView.h"
#include "SlotLauncher.h"
#include "SystemVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace {

// A path as a person reads it: absolute, with "~" for the home directory.
QString shownPath(const QString& path)
{
    // Both paths are cleaned the same way, so a trailing slash or a ".." part does not spoil the
    // comparisons below.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    if (absolute == home)
        return QStringLiteral("~");
    // The slash keeps a sibling directory from matching: with home "/home/u", "/home/u/Shortcuts"
    // becomes "~/Shortcuts", while "/home/u2/Shortcuts" stays whole.
    if (absolute.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + absolute.mid(home.size());
    return absolute;
}

// A slot with no name of its own, or the name of the shortcut it opens, so
// that a newly chosen shortcut may name it.
bool isNamedAfterItsShortcut(const SlotConfig& slot)
{
    // Both names are compared trimmed, because chooseShortcut() trims the display name but stores
    // the launch value as given. A name of blanks counts as no name.
    const QString name = slot.displayName.trimmed();
    return name.isEmpty() || (slot.launchKind == SlotLaunchKind::shortcut && name == slot.launchValue.trimmed());
}

} // namespace

// Members are initialised in the order the header declares them: m_draft copies the slot before
// m_original takes it over, and m_shortcutNames needs m_services to be ready. Moving those
// declarations would break this.
SlotEditorModel::SlotEditorModel(SlotConfig slot, QUuid folderID, int index, OnSave onSave, AppServices services,
                                 QObject* parent)
    : QObject(parent), m_draft(slot), m_original(std::move(slot)), m_folderID(folderID), m_index(index),
      m_onSave(std::move(onSave)), m_services(services), m_searching(services.appStore),
      m_shortcutNames(m_services.shortcuts.names())
{
}

QStringList SlotEditorModel::shortcutSuggestions() const
{
    if (m_draft.launchKind != SlotLaunchKind::shortcut)
        return {};
    const QString typed = m_draft.launchValue.trimmed();
    QStringList result;
    // An empty typed name is contained in every name, so the whole list is offered. The match
    // ignores case but the exclusion does not: typing "mail" still offers "Mail".
    for (const QString& name : m_shortcutNames)
        if (name != typed && name.contains(typed, Qt::CaseInsensitive))
            result.append(name);
    return result;
}

void SlotEditorModel::chooseShortcut(const QString& name)
{
    // Asked before the launch value changes. A slot named "Lights" that runs "Lights" becomes
    // "Music" when "Music" is chosen; asked afterwards, "Lights" would no longer match the value
    // and the old name would stay. A slot named "Evening" keeps its name.
    const bool names = isNamedAfterItsShortcut(m_draft);
    setLaunchValueBinding(name);
    if (names)
        setDisplayName(name.trimmed());
}

QString SlotEditorModel::shortcutNote() const
{
    return SlotEditorTexts::shortcutNote(shownPath(m_services.shortcuts.directory()));
}

SlotEditorModel::~SlotEditorModel()
{
    // The sheet is gone: its runs end without touching anything.
    m_photoTask.cancel();
    m_applicationIconTask.cancel();
}

QString SlotEditorModel::title() const
{
    // m_index counts from zero and the texts from one, so index 0 is shown as slot 1.
    return SlotEditorTexts::title(m_index + 1);
}

QString SlotEditorModel::appearanceFooter() const
{
    return SlotEditorTexts::appearanceFooter(m_index + 1);
}

QString SlotEditorModel::clearDialogTitle() const
{
    return SlotEditorTexts::clearDialogTitle(m_index + 1);
}

bool SlotEditorModel::supportsSystemShortcuts() const
{
    return m_services.system.isAtLeast(27);
}

bool SlotEditorModel::desktopActionInForce() const
{
    // On an older system a slot whose source is still the system counts as the app's own, and its
    // launch kind decides; finishEditing() then writes that source into the saved slot.
    return supportsSystemShortcuts() && m_draft.launchSource == SlotLaunchSource::system;
}

bool SlotEditorModel::isDirty() const
{
    // An imported file counts even when the draft equals the original again, as after importing a
    // photo and going back to the old symbol. A running import counts too, so cancel() asks before
    // giving it up.
    return m_draft != m_original || !m_importedFiles.isEmpty() || m_isImporting;
}

bool SlotEditorModel::validLaunch() const
{
    return desktopActionInForce() || m_draft.launchKind == SlotLaunchKind::none ||
           LaunchURLBuilder::hasAppTarget(m_draft);
}

SlotLaunchKind SlotEditorModel::launchKindBinding() const
{
    // The desktop's action has no kind of its own: the picker shows it on the first row, which
    // kindLabels() renames to match.
    return desktopActionInForce() ? SlotLaunchKind::none : m_draft.launchKind;
}

void SlotEditorModel::setLaunchKindBinding(SlotLaunchKind kind)
{
    // The four fields change in one copy, so the view gets one notification and does not see the
    // new kind together with the old value.
    SlotConfig draft = m_draft;
    draft.launchKind = kind;
    draft.launchValue.clear();
    draft.launchSource = SlotLaunchSource::app;
    draft.applicationName.reset();
    setDraft(std::move(draft));
}

void SlotEditorModel::setLaunchValueBinding(const QString& value)
{
    SlotConfig draft = m_draft;
    draft.launchValue = value;
    draft.launchSource = SlotLaunchSource::app;
    draft.applicationName.reset();
    setDraft(std::move(draft));
}

void SlotEditorModel::setDisplayName(const QString& name)
{
    SlotConfig draft = m_draft;
    draft.displayName = name;
    setDraft(std::move(draft));
}

void SlotEditorModel::setLaunchKindIndex(int kind)
{
    // The range check must precede the casts below, and it relies on none being the lowest kind
    // and url the highest.
    if (kind < int(SlotLaunchKind::none) || kind > int(SlotLaunchKind::url) || m_isImporting)
        return;
    // A picker reports its current value again when it is rebuilt; that is
    // no choice and must not forget the value or the desktop's action.
    if (SlotLaunchKind(kind) == launchKindBinding())
        return;
    // Picking the first row while the desktop's action is in force has already returned above;
    // clearLaunchTarget() drops that action directly.
    setLaunchKindBinding(SlotLaunchKind(kind));
}

ContentTree SlotEditorModel::previewContent() const
{
    return {SlotIconView{m_draft, true, previewIconSize}.body()};
}

QStringList SlotEditorModel::kindLabels() const
{
    const SlotEditorTexts texts;
    return {desktopActionInForce() ? texts.keepDesktopAction : texts.noTarget, texts.applicationKind,
            texts.shortcutKind, texts.linkKind};
}

QString SlotEditorModel::chosenApplicationName() const
{
    if (m_draft.launchKind != SlotLaunchKind::application || !m_draft.applicationName)
        return {};
    return *m_draft.applicationName;
}

QString SlotEditorModel::kindNote() const
{
    switch (m_draft.launchKind) {
    case SlotLaunchKind::application:
        // Once an application is chosen, its name replaces the general note.
        return m_draft.applicationName.value_or(texts().applicationNote);
    case SlotLaunchKind::none:
        return texts().noTargetNote;
    case SlotLaunchKind::shortcut:
    case SlotLaunchKind::url:
        break;
    }
    return {};
}

QString SlotEditorModel::invalidLaunchMessage() const
{
    if (validLaunch())
        return {};
    switch (m_draft.launchKind) {
    case SlotLaunchKind::application:
        return texts().missingApplication;
    case SlotLaunchKind::shortcut:
        return texts().missingShortcutName;
    case SlotLaunchKind::url:
        return texts().missingLink;
    // validLaunch() accepts this kind, so the check at the top has already returned for it.
    case SlotLaunchKind::none:
        break;
    }
    return {};
}

bool SlotEditorModel::showsTestLaunch() const
{
    return !desktopActionInForce() && m_draft.launchKind != SlotLaunchKind::none;
}

bool SlotEditorModel::testLaunchEnabled() const
{
    return !m_isImporting && LaunchURLBuilder::hasAppTarget(m_draft);
}

bool SlotEditorModel::showsClearLaunchTarget() const
{
    return desktopActionInForce() || m_draft.launchKind != SlotLaunchKind::none;
}

bool SlotEditorModel::canFinish() const
{
    // Finishing during an import would lose the icon, since results that arrive after m_finished
    // is set are dropped.
    return !m_isImporting && validLaunch();
}

bool SlotEditorModel::clearSlotEnabled() const
{
    return !m_isImporting && !m_draft.isEmpty();
}

QString SlotEditorModel::photoButtonTitle() const
{
    return m_draft.iconFileName ? texts().changePhoto : texts().choosePhoto;
}

QList<SymbolCell> SlotEditorModel::symbolCells() const
{
    QList<SymbolCell> cells;
    // A picture takes precedence: while the draft has an icon file no cell is marked, even though
    // symbolName may still hold one of these symbols.
    for (const IconSymbolChoice& choice : symbols())
        cells.append({choice.title, choice.symbol, !m_draft.iconFileName && m_draft.symbolName == choice.symbol});
    return cells;
}

void SlotEditorModel::chooseApplication(const ApplicationCatalogEntry& entry)
{
    // The launch target changes at once; the icon follows when its load ends.
    SlotConfig draft = m_draft;
    draft.openApplication(entry.bundleIdentifier, entry.name);
    setDraft(std::move(draft));

    setImporting(true);
    // An equal entry means its icon load is still running, because the end of a load resets
    // m_selectedApplication. That load goes on and lowers the importing flag itself.
    if (m_selectedApplication == entry)
        return;
    m_selectedApplication = entry;
    startApplicationIconTask();
}

void SlotEditorModel::setPickerItem(const std::optional<PhotoPickerItem>& item)
{
    if (item == m_pickerItem)
        return;
    m_pickerItem = item;
    // The old run keeps the cancelled token, and the new run needs a fresh one, or it would count
    // as cancelled from the start.
    m_photoTask.cancel();
    m_photoTask = CancellationToken();
    if (m_pickerItem)
        importIcon(*m_pickerItem, m_photoTask);
}

void SlotEditorModel::chooseSymbol(const QString& symbol)
{
    // A picture still loading would replace the symbol as soon as it arrived.
    if (m_isImporting)
        return;
    SlotConfig draft = m_draft;
    draft.symbolName = symbol;
    // If this file was imported here, it stays on disk and in m_importedFiles until the sheet
    // ends, when cleanImports() deletes it.
    draft.iconFileName.reset();
    setDraft(std::move(draft));
}

void SlotEditorModel::testLaunch()
{
    if (!testLaunchEnabled())
        return;
    const SlotLaunchAction action = LaunchURLBuilder::action(m_draft, false);
    // The answer may come after the editor is destroyed or finished; the QPointer and m_finished
    // keep it from raising an alert then.
    m_services.launcher.open(action, [self = QPointer<SlotEditorModel>(this)](bool launched) {
        if (self && !launched && !self->m_finished)
            self->setShowLaunchError(true);
    });
}

void SlotEditorModel::clearLaunchTarget()
{
    if (m_isImporting)
        return;
    // Setting the source to the app also gives up the desktop's action. The slot's name and icon
    // stay.
    SlotConfig draft = m_draft;
    draft.launchKind = SlotLaunchKind::none;
    draft.launchValue.clear();
    draft.launchSource = SlotLaunchSource::app;
    draft.applicationName.reset();
    setDraft(std::move(draft));
}

void SlotEditorModel::finishEditing()
{
    // A second call after finishing must not hand the slot to onSave again.
    if (m_finished || !canFinish())
        return;
    // A typed shortcut name names the slot only now: while typing, every
    // keystroke would rename it.
    if (!desktopActionInForce() && m_draft.launchKind == SlotLaunchKind::shortcut &&
        m_draft.displayName.trimmed().isEmpty())
        setDisplayName(m_draft.launchValue.trimmed());
    // The system source has no effect here, so the saved slot names the app as its source.
    if (!supportsSystemShortcuts()) {
        SlotConfig draft = m_draft;
        draft.launchSource = SlotLaunchSource::app;
        setDraft(std::move(draft));
    }
    // Set before onSave runs, so that a call back into finishEditing(), cancel() or discard()
    // returns at once.
    m_finished = true;
    // onSave gets the draft's icon only if it was imported here: with "a.png" in the draft and
    // "b.png" imported, it gets an empty set and "b.png" is deleted. The intersection must be
    // taken before cleanImports() empties m_importedFiles.
    QSet<QString> keeping;
    if (m_draft.iconFileName)
        keeping.insert(*m_draft.iconFileName);
    if (m_onSave)
        m_onSave(m_draft, keeping & m_importedFiles);
    cleanImports(keeping);
    close();
}

void SlotEditorModel::cancel()
{
    if (m_finished)
        return;
    // With changes, this merely raises the question; discard() does the actual closing.
    if (isDirty()) {
        setShowDiscard(true);
        return;
    }
    m_finished = true;
    cleanImports({});
    close();
}

void SlotEditorModel::discard()
{
    if (m_finished)
        return;
    m_finished = true;
    // Deletes even the imported file the draft shows. An icon that was not imported here is not
    // touched.
    cleanImports({});
    close();
}

void SlotEditorModel::clear()
{
    SlotConfig empty;
    // The slot keeps its id, under which saveIcon() also stores its pictures.
    empty.id = m_draft.id;
    empty.symbolName = SlotConfig::placeholderSymbol;
    setDraft(std::move(empty));
}

void SlotEditorModel::cleanImports(const QSet<QString>& keeping)
{
    for (const QString& name : std::as_const(m_importedFiles))
        if (!keeping.contains(name))
            m_services.folders.deleteIcon(name);
    m_importedFiles.clear();
    // isDirty depends on m_importedFiles, so emptying the set must be announced.
    Q_EMIT stateChanged();
}

void SlotEditorModel::setShowApplicationPicker(bool shows)
{
    // A running import keeps the picker from opening but not from closing.
    if (shows == m_showApplicationPicker || (shows && m_isImporting))
        return;
    if (shows) {
        m_applicationPicker = std::make_unique<ApplicationPickerModel>(
            QList<ApplicationCatalogEntry>(), ApplicationCatalog::bundled(), m_searching, m_services.urls,
            UserDefaults::standard(), [this](const ApplicationCatalogEntry& entry) { chooseApplication(entry); });
        readInstalledApplications(*m_applicationPicker);
        connect(m_applicationPicker.get(), &ApplicationPickerModel::dismissRequested, this,
                [this] { setShowApplicationPicker(false); });
    } else {
        // It may be the picker itself that asked to be closed.
        m_applicationPicker.release()->deleteLater();
    }
    // The flag and the picker pointer share one signal, sent after both have changed. After
    // closing, the pointer is null.
    m_showApplicationPicker = shows;
    Q_EMIT presentationChanged();
}

void SlotEditorModel::readInstalledApplications(ApplicationPickerModel& picker) const
{
    // The directories are the desktop's, of any size: read them off the main
    // thread. The icon theme is looked at here only, on the main thread; a
    // picker closed meanwhile drops the result.
    picker.awaitInstalled();
    // The job takes its own copy of the listing function, so the worker thread does not read the
    // model.
    QThreadPool::globalInstance()->start(
        [listing = m_services.installedApplications, &picker, relay = MainThreadRelay::forLifetimeOf(&picker)] {
            // The listing is read here, on the worker, while the posted lambda's captures are
            // being built; the lambda's body, with the icon lookup, runs later on the main thread.
            relay->post([&picker, entries = InstalledApplicationEntries::entries(listing())]() mutable {
                picker.showInstalled(InstalledApplicationEntries::withFoundIcons(std::move(entries)));
            });
        });
}

void SlotEditorModel::setShowPhotoPicker(bool shows)
{
    if (shows == m_showPhotoPicker || (shows && m_isImporting))
        return;
    if (shows) {
        m_photoPicker = std::make_unique<PhotoPickerModel>(m_services.photos);
        connect(m_photoPicker.get(), &PhotoPickerModel::chosen, this,
                [this](const PhotoPickerItem& item) { setPickerItem(item); });
        connect(m_photoPicker.get(), &PhotoPickerModel::dismissRequested, this, [this] { setShowPhotoPicker(false); });
    } else {
        // The request to close can come from the picker's own signal, so its deletion waits for
        // the event loop.
        m_photoPicker.release()->deleteLater();
    }
    m_showPhotoPicker = shows;
    Q_EMIT presentationChanged();
}

void SlotEditorModel::setShowDiscard(bool shows)
{
    setFlag(m_showDiscard, shows);
}

void SlotEditorModel::setShowClear(bool shows)
{
    // With nothing to clear, or during an import, a request to show the question is stored as
    // false.
    setFlag(m_showClear, shows && clearSlotEnabled());
}

void SlotEditorModel::setShowLaunchError(bool shows)
{
    setFlag(m_showLaunchError, shows);
}

void SlotEditorModel::setShowImportError(bool shows)
{
    setFlag(m_showImportError, shows);
}

QString SlotEditorModel::importErrorMessage() const
{
    if (m_importTooLarge)
        return IconImageStore::tooLargeMessage();
    return texts().importErrorMessage;
}

void SlotEditorModel::showImportFailure(bool tooLarge)
{
    // The signal is sent directly, not through setFlag(): the message may change while the alert
    // flag is already true, and setFlag() would then stay silent.
    m_importTooLarge = tooLarge;
    m_showImportError = true;
    Q_EMIT presentationChanged();
}

void SlotEditorModel::setShowApplicationIconError(bool shows)
{
    setFlag(m_showApplicationIconError, shows);
}

void SlotEditorModel::setDraft(SlotConfig draft)
{
    // Writing an equal draft sends no signal, which keeps a control that writes back its current
    // value from causing an update loop.
    if (draft == m_draft)
        return;
    m_draft = std::move(draft);
    // Both signals are needed: properties such as canFinish and isDirty depend on the draft but
    // are bound to stateChanged.
    Q_EMIT draftChanged();
    Q_EMIT stateChanged();
}

void SlotEditorModel::setImporting(bool importing)
{
    if (importing == m_isImporting)
        return;
    m_isImporting = importing;
    Q_EMIT stateChanged();
}

void SlotEditorModel::setFlag(bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    Q_EMIT presentationChanged();
}

void SlotEditorModel::close()
{
    // discard() can arrive with its question still open, so that is lowered before the sheet is
    // asked to close.
    setShowDiscard(false);
    Q_EMIT dismissRequested();
}

std::optional<QString> SlotEditorModel::saveIcon(const std::optional<QByteArray>& bytes,
                                                 IconImageStore::SaveFailure* failure)
{
    // The load succeeded but brought no data. The application icon path passes no failure pointer,
    // hence the null check.
    if (!bytes) {
        if (failure)
            *failure = IconImageStore::SaveFailure::notAPicture;
        return std::nullopt;
    }
    std::optional<QString> name = m_services.folders.importIcon(*bytes, m_folderID, m_draft.id, failure);
    if (name) {
        // Written and recorded in one step on this thread: no file goes unrecorded.
        m_importedFiles.insert(*name);
        // On failure the draft keeps its previous icon. After a second import, the first file
        // remains recorded and is deleted when the sheet ends.
        SlotConfig draft = m_draft;
        draft.iconFileName = name;
        setDraft(std::move(draft));
    }
    return name;
}

void SlotEditorModel::importIcon(const PhotoPickerItem& item, const CancellationToken& cancellation)
{
    if (m_finished)
        return;
    // Raised before the load starts, so that even an immediate answer lowers it afterwards.
    setImporting(true);
    m_services.photos.loadData(item, this, [this, cancellation](const PhotoLibrary::LoadResult& result) {
        const bool cancelled = cancellation.isCancelled();
        if (std::holds_alternative<PhotoLoadError>(result)) {
            if (!cancelled && !m_finished)
                showImportFailure(false);
        } else if (!cancelled && !m_finished) {
            IconImageStore::SaveFailure failure{};
            if (!saveIcon(std::get<std::optional<QByteArray>>(result), &failure))
                showImportFailure(failure == IconImageStore::SaveFailure::tooLarge);
        }
        // When a newer photo has replaced this one, the flag belongs to the newer run; lowering it
        // here would unlock the sheet while that run still loads.
        if (!cancelled)
            setImporting(false);
    });
}

void SlotEditorModel::startApplicationIconTask()
{
    m_applicationIconTask.cancel();
    m_applicationIconTask = CancellationToken();
    if (m_selectedApplication)
        importApplicationIcon(*m_selectedApplication, m_applicationIconTask);
}

void SlotEditorModel::importApplicationIcon(const ApplicationCatalogEntry& entry, const CancellationToken& cancellation)
{
    // The entry is captured by value: the argument refers to m_selectedApplication, which a new
    // choice overwrites and the end of this run resets.
    const auto done = [this, entry, cancellation](const AppStoreApplicationSearch::IconResult& result) {
        const bool cancelled = cancellation.isCancelled();
        if (std::holds_alternative<AppStoreError>(result)) {
            if (!cancelled && !m_finished)
                setShowApplicationIconError(true);
        } else if (cancelled) {
            return;
        } else if (!m_finished && !saveIcon(std::get<std::optional<QByteArray>>(result)) &&
                   (entry.artworkURL || entry.iconFile)) {
            // Reported only when the entry named an artwork URL or an icon file; an application
            // with neither has no icon to miss.
            setShowApplicationIconError(true);
        }
        if (!cancelled) {
            // Forgetting the entry lets the same application be chosen again later and its icon
            // loaded anew.
            m_selectedApplication.reset();
            setImporting(false);
        }
    };
    m_services.appStore.iconData(entry, this, done, cancellation);
}
