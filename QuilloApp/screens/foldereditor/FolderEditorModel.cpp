/*
 * Edits a draft copy of one folder and keeps the original to compare with. Setters change a copy
 * of the draft and hand it to setDraft(), which signals only real changes; the free functions work
 * out sliders, sizes and preview cells from it. Icon files are written at once and recorded in
 * m_stagedIcons: save() deletes those no slot uses, the other ways out delete them all. A slot is
 * edited in a modal child editor that reports back through a callback. leave() settles that
 * editor's question first, then this one's, and ends in close() or stay().
 */
#include "FolderEditorModel.h"

#include "ContentLayout.h"
#include "FolderAppearanceRules.h"
#include "FolderGridView.h"
#include "FolderStore.h"
#include "IconImageStore.h"
#include "InstalledApplicationEntries.h"
#include "SlotEditorModel.h"
#include "SlotIconView.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace FolderEditor {

namespace {

// The widget each size previews: its largest width and its aspect ratio.
struct PreviewFrame {
    double maximumWidth;
    double aspectWidth;
    double aspectHeight;
};

PreviewFrame previewFrame(FolderWidgetSize size)
{
    switch (size.value()) {
    case FolderWidgetSize::small:
        return {158, 158, 158};
    case FolderWidgetSize::medium:
        return {338, 338, 158};
    case FolderWidgetSize::large:
        // Leaves the switch for the return below, so every path yields a frame.
        break;
    }
    return {338, 338, 354};
}

} // namespace

AppearanceSlider appearanceSlider(AppearanceField field, const QuilloModel& folder)
{
    // The texts take the integer part or round half away from zero, each as
    // its row reads; every displayed value is bounded, so the conversions hold.
    using namespace FolderAppearanceRules;
    const FolderEditorTexts texts;
    const auto percent = &FolderEditorTexts::percent;
    const auto points = &FolderEditorTexts::points;
    // A slider shows a NaN as its own rule says; an infinity stops at an end.
    const auto shown = [](const AppearanceRule& rule, double stored, double forNaN) {
        // NaN is caught first: clamping it would give NaN back, and converting that to int is
        // undefined.
        return std::isnan(stored) ? forNaN : std::clamp(stored, rule.minimum, rule.maximum);
    };
    const auto slider = [](const QString& title, const AppearanceRule& rule, double value, const QString& text,
                           double shownPerUnit = 1) {
        return AppearanceSlider{title, value, text, rule.minimum, rule.maximum, rule.step, shownPerUnit};
    };
    switch (field) {
    case AppearanceField::iconScale: {
        // A NaN scale is drawn at full size by the grid; the slider says so.
        const double value = shown(iconScale, folder.iconScale, iconScale.fallback);
        // Cut, not rounded: a value of 0.876 reads as 87 percent, where the corner ratio below
        // would read 88.
        return slider(texts.iconScale, iconScale, value, percent(int(value * 100)), 100);
    }
    case AppearanceField::spacing: {
        // A NaN spacing sits at the low end, unlike a NaN scale, which takes the rule's fallback.
        const double value = shown(spacing, folder.spacing, spacing.minimum);
        return slider(texts.spacing, spacing, value, points(int(value)));
    }
    case AppearanceField::widgetMargin: {
        // Here and for the corner ratio the rule's drawn() settles odd stored values, in place of
        // the helper above.
        const double value = widgetMargin.drawn(folder.widgetMargin);
        return slider(texts.widgetMargin, widgetMargin, value, points(int(std::round(value))));
    }
    case AppearanceField::iconCornerRatio:
        break;
    }
    const double value = iconCornerRatio.drawn(folder.iconCornerRatio);
    return slider(texts.iconCornerRatio, iconCornerRatio, value, percent(int(std::round(value * 100))), 100);
}

// Stores the value as given, without bringing it into range; appearanceSlider() does that when
// showing it.
void setAppearanceValue(QuilloModel& folder, AppearanceField field, double value)
{
    switch (field) {
    case AppearanceField::iconScale:
        folder.iconScale = value;
        return;
    case AppearanceField::spacing:
        folder.spacing = value;
        return;
    case AppearanceField::widgetMargin:
        folder.widgetMargin = value;
        return;
    case AppearanceField::iconCornerRatio:
        folder.iconCornerRatio = value;
        return;
    }
}

// Moves a value to the nearest step counted from the slider's start, not from zero. It does not
// clamp: a value beyond the ends lands on a step beyond them.
double onStepGrid(const AppearanceSlider& slider, double moved)
{
    // A step of zero would divide by zero, and NaN or infinity has no nearest step.
    if (!std::isfinite(moved) || slider.step <= 0)
        return moved;
    // Every step is a whole number of hundredths; the grid's points are the
    // doubles nearest to their decimal values.
    const double steps = std::round((moved - slider.from) / slider.step);
    // With start 0.5 and step 0.05, 0.83 is 6.6 steps, so 7, giving 0.85; the last rounding takes
    // off what the multiplication adds in binary.
    return std::round((slider.from + steps * slider.step) * 100) / 100;
}

QString layoutOptionText(FolderLayout layout)
{
    return FolderEditorTexts::layoutOption(layout.label(), layout.slotCount());
}

QString sizeLabel(FolderWidgetSize size)
{
    const FolderEditorTexts texts;
    switch (size.value()) {
    case FolderWidgetSize::small:
        return texts.smallSize;
    case FolderWidgetSize::medium:
        return texts.mediumSize;
    case FolderWidgetSize::large:
        break;
    }
    return texts.largeSize;
}

// Fits the widget's frame into the width at hand and never enlarges it: medium gets 338 by 158 in
// a width of 600, and 169 by 79 in a width of 169.
QSizeF previewSize(FolderWidgetSize size, double availableWidth)
{
    const PreviewFrame frame = previewFrame(size);
    // NaN fails the comparison as a negative width does, and both give 0; infinity gives the full
    // width.
    const double width = availableWidth >= 0 ? std::min(availableWidth, frame.maximumWidth) : 0.0;
    return {width, width * frame.aspectHeight / frame.aspectWidth};
}

// Draws the folder with each cell a button whose intent carries the slot's index; previewCells()
// reads that index back after layout.
Content::Node preview(const QuilloModel& folder, FolderWidgetSize size)
{
    const bool showNames = folder.showNames;
    const auto cell = [showNames](int index, const SlotConfig& slot) {
        const IntentValue edit(editSlotIntent, {{QStringLiteral("index"), index}});
        return StandardSlotCell{slot, showNames}
            .body()
            .frameFilling()
            .accessibilityLabel(cellLabel(index, slot))
            .button(edit);
    };
    return FolderGridView{folder, size, showNames, true, cell}.body();
}

QString cellLabel(int index, const SlotConfig& slot)
{
    // An unnamed slot is read out with the placeholder text, and positions count from 1, so index
    // 0 is spoken as the first.
    const QString name = slot.displayName.isEmpty() ? FolderEditorTexts{}.unsetSlot : slot.displayName;
    return FolderEditorTexts::cellLabel(index + 1, name);
}

// Finds the cells by laying out the same tree the preview shows and collecting its buttons, so the
// hit areas follow the drawing.
QList<PreviewCell> previewCells(const QuilloModel& folder, FolderWidgetSize widgetSize, QSizeF size)
{
    QList<PreviewCell> cells;
    const ContentLayout laid(preview(folder, widgetSize), size, Content::Environment{});
    for (const ContentLayout::ButtonArea& button : laid.buttons()) {
        if (button.intent.type != editSlotIntent)
            continue;
        const int index = button.intent.parameters.value(QStringLiteral("index")).toInt();
        // Checked before the index reads a slot for the label.
        if (index >= 0 && index < folder.slots.size())
            cells.append({button.rect, index, cellLabel(index, folder.slots[index])});
    }
    return cells;
}

} // namespace FolderEditor

using namespace FolderEditor;

// The draft copies the folder before m_original moves it away; members are initialised in the
// order the class declares them, so m_draft has to be declared first. The infinite width lets
// previewSize() use the full frame until a real width is set.
FolderEditorModel::FolderEditorModel(AppServices services, QuilloModel folder, bool isNew,
                                     std::optional<int> initialSlotIndex, QObject* parent)
    : QObject(parent), m_services(services), m_store(services.folders), m_draft(folder), m_original(std::move(folder)),
      m_isNew(isNew), m_initialSlotIndex(initialSlotIndex), m_previewWidth(qInf())
{
}

FolderEditorModel::~FolderEditorModel()
{
    // Dropped without closing itself (its presenter gave way to another):
    // the files imported for it are in no saved folder, so they go.
    if (m_slotEditor && !m_slotEditor->finished())
        m_slotEditor->cleanImports({});
    if (!m_finished)
        cleanStagedIcons({});
}

QString FolderEditorModel::title() const
{
    return m_isNew ? texts().newTitle : texts().editTitle;
}

QString FolderEditorModel::deleteDialogTitle() const
{
    // Names the folder as it is stored, not as it may be retyped in the draft.
    return FolderEditorTexts::deleteDialogTitle(m_original.name);
}

QStringList FolderEditorModel::launchHelpTexts()
{
    const FolderEditorTexts texts;
    return {texts.launchHowTo, texts.launchInApp, texts.launchTest};
}

void FolderEditorModel::setName(const QString& name)
{
    // The pattern of every draft setter: change a copy, then let setDraft() compare it and signal.
    QuilloModel draft = m_draft;
    draft.name = name;
    setDraft(std::move(draft));
}

bool FolderEditorModel::nameIsBlank() const
{
    // A name of spaces alone is blank, and save() refuses it; otherwise the name is kept
    // untrimmed.
    return m_draft.name.trimmed().isEmpty();
}

QString FolderEditorModel::nameFooter() const
{
    return nameIsBlank() ? texts().nameMissing : QString();
}

void FolderEditorModel::setShowNames(bool shows)
{
    QuilloModel draft = m_draft;
    draft.showNames = shows;
    setDraft(std::move(draft));
}

AppearanceSlider FolderEditorModel::appearanceSlider(AppearanceField field) const
{
    return FolderEditor::appearanceSlider(field, m_draft);
}

void FolderEditorModel::setAppearanceValue(AppearanceField field, double value)
{
    QuilloModel draft = m_draft;
    FolderEditor::setAppearanceValue(draft, field, value);
    setDraft(std::move(draft));
}

void FolderEditorModel::setAppearanceValue(int field, double value)
{
    // The index comes from QML and follows the order of appearanceSliderList(), as both use
    // appearanceFields.
    if (field < 0 || field >= int(std::size(appearanceFields)))
        return;
    const AppearanceField moved = appearanceFields[field];
    // Only this way in snaps to the step grid; the overload by field stores the value as it comes.
    setAppearanceValue(moved, FolderEditor::onStepGrid(appearanceSlider(moved), value));
}

QList<AppearanceSlider> FolderEditorModel::appearanceSliderList() const
{
    QList<AppearanceSlider> sliders;
    for (const AppearanceField field : appearanceFields)
        sliders.append(appearanceSlider(field));
    return sliders;
}

bool FolderEditorModel::hasUnsavedChanges() const
{
    // A staged file counts even when the draft equals the original again, as its file is still to
    // be cleaned up.
    return m_draft != m_original || !m_stagedIcons.isEmpty();
}

bool FolderEditorModel::holdsEdits() const
{
    // The slot editor's edits are not in the draft until it hands them over, so they are asked for
    // separately.
    return hasUnsavedChanges() || (m_slotEditor && m_slotEditor->isDirty());
}

void FolderEditorModel::setWidgetSize(FolderWidgetSize size)
{
    if (size == m_widgetSize)
        return;
    // The size is only what the preview shows, not part of the draft, so no unsaved change is
    // announced; the layout choices do depend on it.
    m_widgetSize = size;
    Q_EMIT widgetSizeChanged();
    Q_EMIT layoutChanged();
    Q_EMIT previewChanged();
}

QStringList FolderEditorModel::sizeLabels()
{
    QStringList labels;
    for (const FolderWidgetSize size : FolderWidgetSize::allCases())
        labels.append(sizeLabel(size));
    return labels;
}

void FolderEditorModel::setWidgetSizeIndex(int index)
{
    const auto& sizes = FolderWidgetSize::allCases();
    if (index >= 0 && index < int(sizes.size()))
        setWidgetSize(sizes[std::size_t(index)]);
}

QStringList FolderEditorModel::layoutOptions() const
{
    QStringList options;
    for (const FolderLayout layout : m_widgetSize.layouts())
        options.append(layoutOptionText(layout));
    return options;
}

void FolderEditorModel::setLayoutBinding(FolderLayout layout)
{
    QuilloModel draft = m_draft;
    draft.setLayout(layout, m_widgetSize);
    setDraft(std::move(draft));
}

int FolderEditorModel::layoutIndex() const
{
    // Gives -1 when the draft's layout is not among this size's layouts; setLayoutIndex() ignores
    // such an index.
    return int(m_widgetSize.layouts().indexOf(layoutBinding()));
}

void FolderEditorModel::setLayoutIndex(int index)
{
    const QList<FolderLayout> layouts = m_widgetSize.layouts();
    if (index >= 0 && index < layouts.size())
        setLayoutBinding(layouts[index]);
}

void FolderEditorModel::setPreviewWidth(double width)
{
    if (width == m_previewWidth)
        return;
    m_previewWidth = width;
    Q_EMIT previewChanged();
}

QSizeF FolderEditorModel::previewSize() const
{
    return FolderEditor::previewSize(m_widgetSize, m_previewWidth);
}

ContentTree FolderEditorModel::previewContent() const
{
    return {preview(m_draft, m_widgetSize)};
}

QList<PreviewCell> FolderEditorModel::previewCells() const
{
    return FolderEditor::previewCells(m_draft, m_widgetSize, previewSize());
}

QList<PreviewCell> FolderEditorModel::previewCellList() const
{
    // The name is left out of the cache key, so typing a new name does not lay the cells out
    // again, though setDraft() announces a preview change each time.
    QuilloModel unnamed = m_draft;
    unnamed.name.clear();
    const QSizeF size = previewSize();
    if (m_cellCache && m_cellCache->folder == unnamed && m_cellCache->size == m_widgetSize &&
        m_cellCache->previewSize == size)
        return m_cellCache->cells;
    QList<PreviewCell> cells = FolderEditor::previewCells(m_draft, m_widgetSize, size);
    m_cellCache = CellCache{std::move(unnamed), m_widgetSize, size, cells};
    return cells;
}

void FolderEditorModel::save()
{
    if (m_finished || nameIsBlank())
        return;
    QuilloModel copy = m_draft;
    // Changed on the copy only, so a failed save leaves the draft as it was.
    copy.isDemo = false;
    if (!m_store.save(copy)) {
        // The editor stays open with its draft and staged files, ready for another try.
        setShowSaveError(true);
        return;
    }
    // Every slot counts, also those no layout shows now: they are saved.
    QSet<QString> keeping;
    for (const SlotConfig& slot : copy.slots)
        if (slot.iconFileName)
            keeping.insert(*slot.iconFileName);
    // With a and b staged and only b used by a slot, a is deleted and b now belongs to the saved
    // folder.
    cleanStagedIcons(keeping);
    close();
}

void FolderEditorModel::cancel()
{
    if (m_finished)
        return;
    if (hasUnsavedChanges()) {
        setShowDiscard(true);
        return;
    }
    cleanStagedIcons({});
    close();
}

void FolderEditorModel::discard()
{
    if (m_finished)
        return;
    // Asks nothing; this is the answer to the question cancel() or askBeforeLeaving() raised, or
    // the way out when there is none.
    cleanStagedIcons({});
    close();
}

void FolderEditorModel::deleteFolder()
{
    // A new folder is not stored yet, so there is nothing to delete.
    if (m_finished || m_isNew)
        return;
    setShowDelete(false);
    // The stored folder is deleted, not the draft; a failure uses the same error flag as saving.
    if (!m_store.deleteFolder(m_original)) {
        setShowSaveError(true);
        return;
    }
    cleanStagedIcons({});
    close();
}

void FolderEditorModel::leave()
{
    if (m_finished)
        return;
    // Remembered across the questions, so that an answer either goes on leaving or ends in stay().
    m_leaving = true;
    askBeforeLeaving();
}

// One question at a time; the slot editor's answer comes back through
// followSlotEditorQuestion() or closeSlotEditor(), this one's through
// setShowDiscard() or discard().
void FolderEditorModel::askBeforeLeaving()
{
    if (m_slotEditor && m_slotEditor->isDirty()) {
        m_slotEditor->cancel();
        return;
    }
    if (hasUnsavedChanges()) {
        setShowDiscard(true);
        return;
    }
    discard();
}

void FolderEditorModel::followSlotEditorQuestion()
{
    // Runs at every presentation change of the slot editor. While leaving, its question gone with
    // the editor still open means the person chose to stay; a finished editor goes on through
    // closeSlotEditor() instead.
    if (m_leaving && m_slotEditor && !m_slotEditor->finished() && !m_slotEditor->showDiscard())
        stay();
}

void FolderEditorModel::stay()
{
    // Cleared so that closing the slot editor later does not take up the leaving again.
    m_leaving = false;
    Q_EMIT stayed();
}

void FolderEditorModel::cleanStagedIcons(const QSet<QString>& keeping)
{
    for (const QString& name : std::as_const(m_stagedIcons))
        if (!keeping.contains(name))
            m_store.deleteIcon(name);
    // The set is emptied in either case: a kept file is no longer this editor's to delete.
    setStagedIcons({});
}

void FolderEditorModel::selectSlot(int index)
{
    // The slot editor is modal: another cell waits until it is closed.
    if (m_finished || m_slotEditor || index < 0 || index >= m_draft.slots.size())
        return;
    m_selectedSlot = SlotEditorRequest{index};
    // The editor works on a copy of the slot; its result comes back only through the callback.
    m_slotEditor = new SlotEditorModel(
        m_draft.slots[index], m_draft.id, index,
        [this, index](const SlotConfig& slot, const QSet<QString>& files) { acceptEditedSlot(index, slot, files); },
        m_services, this);
    connect(m_slotEditor, &SlotEditorModel::dismissRequested, this, &FolderEditorModel::closeSlotEditor);
    connect(m_slotEditor, &SlotEditorModel::presentationChanged, this, &FolderEditorModel::followSlotEditorQuestion);
    Q_EMIT slotEditorChanged();
}

void FolderEditorModel::acceptEditedSlot(int index, const SlotConfig& slot, const QSet<QString>& importedFiles)
{
    // The callback comes later than the check in selectSlot(), so the index is checked again.
    if (index < 0 || index >= m_draft.slots.size())
        return;
    QuilloModel draft = m_draft;
    draft.slots[index] = slot;
    setDraft(std::move(draft));
    if (!importedFiles.isEmpty())
        setStagedIcons(m_stagedIcons | importedFiles);
}

void FolderEditorModel::openInitialSlot()
{
    if (m_openedInitialSlot)
        return;
    // Set before anything else, so the slot opens once at most, even if the screen asks again.
    m_openedInitialSlot = true;
    if (!m_initialSlotIndex)
        return;
    const int index = *m_initialSlotIndex;
    // Takes the first size whose layout shows the slot: if the first shows 4 slots and the next 8,
    // index 5 opens with the next. If none shows it, nothing opens.
    for (const FolderWidgetSize size : FolderWidgetSize::allCases()) {
        const int visible = std::min(m_draft.layout(size).slotCount(), int(m_draft.slots.size()));
        // Unsigned, so a negative index never matches.
        if (unsigned(index) < unsigned(visible)) {
            setWidgetSize(size);
            selectSlot(index);
            return;
        }
    }
}

bool FolderEditorModel::editsSlot(int index) const
{
    // The slot editor edits a slot by index: nothing moves under it.
    return !m_finished && !m_slotEditor && index >= 0 && index < m_draft.slots.size();
}

bool FolderEditorModel::moveSlot(int from, int to)
{
    if (!editsSlot(from) || !editsSlot(to))
        return false;
    QuilloModel draft = m_draft;
    // The slot is taken out and put back in, not swapped: moving 0 to 2 turns a, b, c, d into b,
    // c, a, d.
    draft.slots.move(from, to);
    setDraft(std::move(draft));
    return true;
}

bool FolderEditorModel::clearSlot(int index)
{
    if (!editsSlot(index))
        return false;
    QuilloModel draft = m_draft;
    SlotConfig cleared = SlotConfig::blank();
    // The blank slot keeps the old id, so it stays the same slot. Its icon file is not deleted
    // here; if staged, it goes when the editor closes.
    cleared.id = draft.slots[index].id;
    draft.slots[index] = cleared;
    setDraft(std::move(draft));
    return true;
}

bool FolderEditorModel::dropOnSlot(int index, const SlotDrop::Dropped& dropped)
{
    if (!editsSlot(index))
        return false;
    // The lister may be unset; a drop is then read against an empty list.
    const QList<InstalledApplication> installed =
        m_services.installedApplications ? m_services.installedApplications() : QList<InstalledApplication>();
    QuilloModel draft = m_draft;
    // The alternative that read() returns picks the take() overload. They change the copy, so a
    // refused drop leaves the draft untouched.
    const bool taken = std::visit([&](const auto& outcome) { return take(draft.slots[index], outcome); },
                                  SlotDrop::read(dropped, installed));
    if (taken)
        setDraft(std::move(draft));
    return taken;
}

bool FolderEditorModel::dropOnSlot(int index, const QList<QUrl>& urls, const QString& text,
                                   const QByteArray& desktopEntry)
{
    return dropOnSlot(index, SlotDrop::Dropped{urls, text, desktopEntry});
}

bool FolderEditorModel::take(SlotConfig& slot, const SlotDrop::Application& application)
{
    slot.openApplication(application.identifier, application.name);
    // Without an icon of its own the application still opens; its slot shows the symbol.
    if (!application.icon.isEmpty())
        (void)importIcon(slot, InstalledApplicationEntries::importedPNG(application.icon));
    // Comes after the import on purpose: it clears the refusal a failed icon may have set, since
    // the drop itself was taken.
    setDropRefusal({});
    return true;
}

bool FolderEditorModel::take(SlotConfig& slot, const SlotDrop::Link& link)
{
    slot.launchKind = SlotLaunchKind::url;
    slot.launchValue = link.url;
    slot.launchSource = SlotLaunchSource::app;
    // A link has no application, so a name left from an earlier one must go.
    slot.applicationName.reset();
    // A name the slot already has is kept; only a blank one takes the link's.
    if (slot.displayName.trimmed().isEmpty())
        slot.displayName = link.name;
    setDropRefusal({});
    return true;
}

bool FolderEditorModel::take(SlotConfig& slot, const SlotDrop::Picture& picture)
{
    // A picture too large to import is refused by its header, not its bytes:
    // the file is read whole, as the photo library reads one.
    QFile file(picture.path);
    std::optional<QByteArray> bytes;
    // A file that does not open leaves no bytes, which importIcon() answers with the general
    // refusal.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!importIcon(slot, bytes))
        return false;
    setDropRefusal({});
    return true;
}

bool FolderEditorModel::take(SlotConfig&, const SlotDrop::Refusal& refusal)
{
    setDropRefusal(refusal.message);
    return false;
}

bool FolderEditorModel::importIcon(SlotConfig& slot, const std::optional<QByteArray>& bytes)
{
    // Preset so that missing bytes, which never reach the store, give the general message and not
    // the one about size.
    IconImageStore::SaveFailure failure = IconImageStore::SaveFailure::notAPicture;
    const std::optional<QString> name =
        bytes ? m_store.importIcon(*bytes, m_draft.id, slot.id, &failure) : std::nullopt;
    if (!name) {
        setDropRefusal(failure == IconImageStore::SaveFailure::tooLarge ? IconImageStore::tooLargeMessage()
                                                                        : texts().pictureNotImported);
        return false;
    }
    // Written and staged in one step: no file goes unrecorded.
    slot.iconFileName = name;
    // An icon imported earlier for this slot stays in the set, so it is still deleted at the end.
    setStagedIcons(m_stagedIcons | QSet<QString>{*name});
    return true;
}

void FolderEditorModel::setDropRefusal(const QString& message)
{
    // An empty message means no refusal; repeating the same one signals nothing.
    if (message == m_dropRefusal)
        return;
    m_dropRefusal = message;
    Q_EMIT presentationChanged();
}

void FolderEditorModel::setShowDiscard(bool shows)
{
    // Worked out before the flag changes, as it needs the old value. close() also lowers the flag,
    // but with m_finished set, so that does not count as staying.
    const bool answeredToStay = m_leaving && m_showDiscard && !shows && !m_finished;
    setFlag(m_showDiscard, shows);
    if (answeredToStay)
        stay();
}

void FolderEditorModel::setShowDelete(bool shows)
{
    setFlag(m_showDelete, shows);
}

void FolderEditorModel::setShowSaveError(bool shows)
{
    setFlag(m_showSaveError, shows);
}

void FolderEditorModel::setDraft(QuilloModel draft)
{
    if (draft == m_draft)
        return;
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
    Q_EMIT layoutChanged();
    // Signalled for every change, whatever the field, so what listens has to read its values
    // again.
    Q_EMIT previewChanged();
    Q_EMIT unsavedChangesChanged();
}

void FolderEditorModel::setStagedIcons(QSet<QString> icons)
{
    if (icons == m_stagedIcons)
        return;
    m_stagedIcons = std::move(icons);
    Q_EMIT unsavedChangesChanged();
}

void FolderEditorModel::setFlag(bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    Q_EMIT presentationChanged();
}

void FolderEditorModel::closeSlotEditor()
{
    SlotEditorModel* editor = m_slotEditor;
    if (!editor)
        return;
    // Cleared before the signal, so whoever reads the model then finds no editor, and a new slot
    // can be selected.
    m_slotEditor = nullptr;
    m_selectedSlot.reset();
    // The object lives on until the event loop deletes it; nothing it still signals should reach
    // this model.
    editor->disconnect(this);
    Q_EMIT slotEditorChanged();
    // Later: it is in the middle of the call that asked to be dismissed.
    editor->deleteLater();
    // Its edits were discarded on the way out; this editor's own come next.
    if (m_leaving)
        askBeforeLeaving();
}

void FolderEditorModel::close()
{
    // Set first: setShowDiscard(false) would otherwise take the closing for an answer to stay.
    m_finished = true;
    setShowDiscard(false);
    setShowDelete(false);
    Q_EMIT dismissRequested();
}
