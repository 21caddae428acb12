#pragma once

#include "AppServices.h"
#include "AppearanceSlider.h"
#include "Content.h"
#include "ContentTree.h"
#include "FolderEditorTexts.h"
#include "FolderLayout.h"
#include "FolderWidgetSize.h"
#include "PreviewCell.h"
#include "QuilloModel.h"
#include "SlotConfig.h"
#include "SlotDrop.h"
#include "SlotEditorRequest.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FolderStore;
class SlotEditorModel;

// What the folder editor shows for a folder, without state.
namespace FolderEditor {

// The four sliders of "调整图标和边距", in display order.
enum class AppearanceField { iconScale, spacing, widgetMargin, iconCornerRatio };
inline constexpr AppearanceField appearanceFields[] = {AppearanceField::iconScale, AppearanceField::spacing,
                                                       AppearanceField::widgetMargin, AppearanceField::iconCornerRatio};

using ::AppearanceSlider;
[[nodiscard]] AppearanceSlider appearanceSlider(AppearanceField field, const QuilloModel& folder);
// The field as stored, unchanged by the slider's range.
void setAppearanceValue(QuilloModel& folder, AppearanceField field, double value);
// Where a slider moved to, on its step grid: keyboard steps add binary
// fractions, and 70 % would be stored as 0.6999999999999997.
[[nodiscard]] double onStepGrid(const AppearanceSlider& slider, double moved);

// "3 行 × 3 列 · 9 个".
[[nodiscard]] QString layoutOptionText(FolderLayout layout);
// "小号", "中号", "大号".
[[nodiscard]] QString sizeLabel(FolderWidgetSize size);

// The framed preview's size in the width available: the size's aspect
// ratio, no wider than its widget.
[[nodiscard]] QSizeF previewSize(FolderWidgetSize size, double availableWidth);
// The folder's grid as the widget draws it, each cell a button whose intent
// names the slot ("editSlot" with "index").
[[nodiscard]] Content::Node preview(const QuilloModel& folder, FolderWidgetSize size);
inline const QString editSlotIntent = QStringLiteral("editSlot");
// "编辑位置 3，微信", or "未设置" for a slot without a name.
[[nodiscard]] QString cellLabel(int index, const SlotConfig& slot);

using ::PreviewCell;
// Where the cells of the preview are when it is drawn in `size`.
[[nodiscard]] QList<PreviewCell> previewCells(const QuilloModel& folder, FolderWidgetSize widgetSize, QSizeF size);

} // namespace FolderEditor

// The screen on which a person changes one folder: its name, the layout of
// each widget size, its appearance and (through the slot editor) its slots.
// It edits a copy and writes nothing before "保存"; icon files that slot
// editors import while it is open are deleted again unless the saved folder
// names them. The Qt Quick view only binds to this.
class FolderEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home screen or a configure request.")
    Q_MOC_INCLUDE("SlotEditorModel.h")
    Q_PROPERTY(FolderEditorTexts texts READ texts CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString deleteDialogTitle READ deleteDialogTitle CONSTANT)
    Q_PROPERTY(QStringList launchHelpTexts READ launchHelpTexts CONSTANT)

    // The draft as the controls see it.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
    Q_PROPERTY(bool nameIsBlank READ nameIsBlank NOTIFY draftChanged)
    // The red text under the name while it is blank, else empty.
    Q_PROPERTY(QString nameFooter READ nameFooter NOTIFY draftChanged)
    Q_PROPERTY(bool showNames READ showNames WRITE setShowNames NOTIFY draftChanged)
    Q_PROPERTY(bool isDemo READ isDemo NOTIFY draftChanged)
    // [{title, value, valueText, from, to, step, shownPerUnit}] in the order of FolderEditor::appearanceFields.
    Q_PROPERTY(QList<AppearanceSlider> appearanceSliders READ appearanceSliderList NOTIFY draftChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY unsavedChangesChanged)

    // The size picker (0 small, 1 medium, 2 large) and that size's layout.
    Q_PROPERTY(QStringList sizeLabels READ sizeLabels CONSTANT)
    Q_PROPERTY(int widgetSize READ widgetSizeIndex WRITE setWidgetSizeIndex NOTIFY widgetSizeChanged)
    Q_PROPERTY(QStringList layoutOptions READ layoutOptions NOTIFY widgetSizeChanged)
    Q_PROPERTY(int layoutIndex READ layoutIndex WRITE setLayoutIndex NOTIFY layoutChanged)

    // The preview: the view tells the width it has; the model gives the
    // framed preview's size, its content and where its cells are.
    Q_PROPERTY(double previewWidth READ previewWidth WRITE setPreviewWidth NOTIFY previewChanged)
    Q_PROPERTY(QSizeF previewSize READ previewSize NOTIFY previewChanged)
    Q_PROPERTY(ContentTree previewContent READ previewContent NOTIFY previewChanged)
    // [{x, y, width, height, index, label}] in the preview's coordinates.
    Q_PROPERTY(QList<PreviewCell> previewCells READ previewCellList NOTIFY previewChanged)

    // What is presented; the view sets a flag back to false when it closes.
    Q_PROPERTY(bool showDiscard READ showDiscard WRITE setShowDiscard NOTIFY presentationChanged)
    Q_PROPERTY(bool showDelete READ showDelete WRITE setShowDelete NOTIFY presentationChanged)
    Q_PROPERTY(bool showSaveError READ showSaveError WRITE setShowSaveError NOTIFY presentationChanged)
    // Why the last drop onto a slot set nothing; the view clears it when its alert closes.
    Q_PROPERTY(QString dropRefusal READ dropRefusal WRITE setDropRefusal NOTIFY presentationChanged)
    // -1 while no slot editor is open.
    Q_PROPERTY(int selectedSlotIndex READ selectedSlotIndex NOTIFY slotEditorChanged)
    Q_PROPERTY(SlotEditorModel* slotEditor READ slotEditor NOTIFY slotEditorChanged)

public:
    FolderEditorModel(AppServices services, QuilloModel folder, bool isNew, std::optional<int> initialSlotIndex,
                      QObject* parent = nullptr);
    ~FolderEditorModel() override;

    [[nodiscard]] const QuilloModel& draft() const { return m_draft; }
    [[nodiscard]] const QuilloModel& original() const { return m_original; }
    [[nodiscard]] bool isNew() const { return m_isNew; }
    [[nodiscard]] std::optional<int> initialSlotIndex() const { return m_initialSlotIndex; }
    [[nodiscard]] bool openedInitialSlot() const { return m_openedInitialSlot; }
    [[nodiscard]] const QSet<QString>& stagedIcons() const { return m_stagedIcons; }
    [[nodiscard]] const std::optional<SlotEditorRequest>& selectedSlot() const { return m_selectedSlot; }
    // Closed itself (saved, discarded, cancelled or deleted); later actions do nothing.
    [[nodiscard]] bool finished() const { return m_finished; }

    [[nodiscard]] static FolderEditorTexts texts() { return {}; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString deleteDialogTitle() const;
    [[nodiscard]] static QStringList launchHelpTexts();

    [[nodiscard]] QString name() const { return m_draft.name; }
    void setName(const QString& name);
    [[nodiscard]] bool nameIsBlank() const;
    [[nodiscard]] QString nameFooter() const;
    [[nodiscard]] bool showNames() const { return m_draft.showNames; }
    void setShowNames(bool shows);
    [[nodiscard]] bool isDemo() const { return m_draft.isDemo; }
    [[nodiscard]] FolderEditor::AppearanceSlider appearanceSlider(FolderEditor::AppearanceField field) const;
    void setAppearanceValue(FolderEditor::AppearanceField field, double value);
    // By the field's position in FolderEditor::appearanceFields.
    Q_INVOKABLE void setAppearanceValue(int field, double value);
    [[nodiscard]] QList<AppearanceSlider> appearanceSliderList() const;
    // The draft differs from the folder as it was, or imported icons wait.
    [[nodiscard]] bool hasUnsavedChanges() const;
    // What closing now would lose: unsaved changes, or the edits of the slot
    // editor on top, which the draft has not taken yet.
    [[nodiscard]] bool holdsEdits() const;

    [[nodiscard]] FolderWidgetSize widgetSize() const { return m_widgetSize; }
    void setWidgetSize(FolderWidgetSize size);
    [[nodiscard]] static QStringList sizeLabels();
    [[nodiscard]] int widgetSizeIndex() const { return int(m_widgetSize.value()); }
    void setWidgetSizeIndex(int index);
    [[nodiscard]] QStringList layoutOptions() const;
    // The draft's layout for the shown size; setting it keeps every slot.
    [[nodiscard]] FolderLayout layoutBinding() const { return m_draft.layout(m_widgetSize); }
    void setLayoutBinding(FolderLayout layout);
    [[nodiscard]] int layoutIndex() const;
    void setLayoutIndex(int index);

    [[nodiscard]] double previewWidth() const { return m_previewWidth; }
    void setPreviewWidth(double width);
    [[nodiscard]] QSizeF previewSize() const;
    [[nodiscard]] ContentTree previewContent() const;
    [[nodiscard]] QList<FolderEditor::PreviewCell> previewCells() const;
    [[nodiscard]] QList<PreviewCell> previewCellList() const;

    // "保存", "取消", "放弃修改" and "删除".
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void deleteFolder();
    // Gives way to another editor: closes at once when it holds no edits,
    // else asks whether to discard them (the slot editor's question first)
    // and closes once they are discarded; "继续编辑" keeps it and says stayed().
    void leave();
    // Deletes every staged icon not in `keeping` and forgets them all.
    void cleanStagedIcons(const QSet<QString>& keeping);

    // Opens the slot editor on slot `index` of the draft (a tap on its cell).
    Q_INVOKABLE void selectSlot(int index);
    [[nodiscard]] int selectedSlotIndex() const { return m_selectedSlot ? m_selectedSlot->id : -1; }
    [[nodiscard]] SlotEditorModel* slotEditor() const { return m_slotEditor; }
    // What the slot editor hands back when it finishes: the slot replaces
    // slot `index` of the draft and its imported files are staged.
    void acceptEditedSlot(int index, const SlotConfig& slot, const QSet<QString>& importedFiles);
    // The slot the opener asked for, in the first size that shows it; runs once.
    Q_INVOKABLE void openInitialSlot();

    // Moves slot `from` of the draft to `to` with its target, name and icon,
    // the slots between shifting one place; every size shows the one order.
    // False when either index is outside the draft or a slot editor is open.
    Q_INVOKABLE bool moveSlot(int from, int to);
    Q_INVOKABLE bool moveSlotEarlier(int index) { return moveSlot(index, index - 1); }
    Q_INVOKABLE bool moveSlotLater(int index) { return moveSlot(index, index + 1); }
    // Empties the slot in its place: no name, icon or target.
    Q_INVOKABLE bool clearSlot(int index);
    // What was dropped onto slot `index` of the preview sets its target (an
    // installed application, a link) or its icon (a picture, imported and
    // staged as the slot editor imports a photo). False, with dropRefusal
    // set when the person should know why, when it sets nothing.
    bool dropOnSlot(int index, const SlotDrop::Dropped& dropped);
    Q_INVOKABLE bool dropOnSlot(int index, const QList<QUrl>& urls, const QString& text,
                                const QByteArray& desktopEntry);
    [[nodiscard]] QString dropRefusal() const { return m_dropRefusal; }
    void setDropRefusal(const QString& message);

    [[nodiscard]] bool showDiscard() const { return m_showDiscard; }
    void setShowDiscard(bool shows);
    [[nodiscard]] bool showDelete() const { return m_showDelete; }
    void setShowDelete(bool shows);
    [[nodiscard]] bool showSaveError() const { return m_showSaveError; }
    void setShowSaveError(bool shows);

Q_SIGNALS:
    void draftChanged();
    void widgetSizeChanged();
    // The shown size's layout: after a draft or size change.
    void layoutChanged();
    void previewChanged();
    void unsavedChangesChanged();
    void presentationChanged();
    void slotEditorChanged();
    // The screen closes itself (save, discard, cancel, delete).
    void dismissRequested();
    // Asked to leave, the person kept editing.
    void stayed();

private:
    void setDraft(QuilloModel draft);
    [[nodiscard]] bool editsSlot(int index) const;
    [[nodiscard]] bool take(SlotConfig& slot, const SlotDrop::Application& application);
    [[nodiscard]] bool take(SlotConfig& slot, const SlotDrop::Link& link);
    [[nodiscard]] bool take(SlotConfig& slot, const SlotDrop::Picture& picture);
    [[nodiscard]] bool take(SlotConfig& slot, const SlotDrop::Refusal& refusal);
    // Imports the icon for the slot and stages it; false with the person's message.
    [[nodiscard]] bool importIcon(SlotConfig& slot, const std::optional<QByteArray>& bytes);
    void setStagedIcons(QSet<QString> icons);
    void setFlag(bool& flag, bool value);
    void closeSlotEditor();
    void close();
    void askBeforeLeaving();
    void followSlotEditorQuestion();
    void stay();

    AppServices m_services;
    FolderStore& m_store;
    QuilloModel m_draft;
    FolderWidgetSize m_widgetSize = FolderWidgetSize::small;
    std::optional<SlotEditorRequest> m_selectedSlot;
    QSet<QString> m_stagedIcons;
    bool m_showDiscard = false;
    bool m_showDelete = false;
    bool m_showSaveError = false;
    QString m_dropRefusal;
    bool m_openedInitialSlot = false;
    const QuilloModel m_original;
    const bool m_isNew;
    const std::optional<int> m_initialSlotIndex;

    bool m_finished = false;
    bool m_leaving = false;
    double m_previewWidth = 0;
    // The cells as last laid out, and what they were laid out for (the
    // draft without its name, which they do not show): typing the name
    // lays nothing out again.
    struct CellCache {
        QuilloModel folder;
        FolderWidgetSize size = FolderWidgetSize::small;
        QSizeF previewSize;
        QList<PreviewCell> cells;
    };
    mutable std::optional<CellCache> m_cellCache;
    SlotEditorModel* m_slotEditor = nullptr;
};
