/*
 * Drives a FolderEditorModel the way its window would, over a real FolderStore in the test's
 * container. A test opens a folder, changes the editor's draft by setters, slot editors, moves or
 * drops, leaves by save, cancel, discard or delete, and then looks at the dismiss requests, the
 * store and the icon files. Imported icons are written to disk at once and listed as staged: a
 * save keeps those the folder still names, and leaving without one deletes them. A draft that
 * differs from the folder as opened, or a staged icon, makes cancel ask first. Failed writes are
 * provoked by a FileSizeLimit held for one scope.
 */
#include "AppGroup.h"
#include "AppStoreApplicationSearch.h"
#include "FolderEditorModel.h"
#include "FolderStore.h"
#include "IconImageStore.h"
#include "PhotoLibrary.h"
#include "SharedStore.h"
#include "SlotDrop.h"
#include "SlotEditorModel.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

// GoogleTest finds this by argument-dependent lookup in QString's own namespace, the global one,
// so it has to stay outside the unnamed namespace below. With it a failed comparison prints
// readable text.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The storage directory of the test's bundle, where the app's store keeps its icons.
QString storage()
{
    return AppGroup::storageDirectoryURL().value_or(QString());
}

constexpr double infinity = std::numeric_limits<double>::infinity();
// NaN is unequal even to itself, so the tests check what is shown for it and not what was stored.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A plain 40 × 40 PNG as bytes. Blue is what importedIcon() saves, red what the photo library
// loads and green what the drop tests write to disk.
QByteArray picture(Qt::GlobalColor colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers every load with a small picture, later, as the real library does.
class PicturePhotoLibrary : public EmptyPhotoLibrary {
public:
    // The item is ignored. The completion runs from the event loop, so a test has to wait for it,
    // and the timer is bound to `context`: if that object is destroyed first, the completion is
    // not called.
    void loadData(const PhotoPickerItem&, QObject* context, std::function<void(LoadResult)> completion) override
    {
        QTimer::singleShot(0, context, [completion = std::move(completion)] {
            completion(std::optional<QByteArray>(picture(Qt::red)));
        });
    }
};

// Slot 0 is the one set slot; the rest stay as blank() made them. That gives the cell labels and
// the drop tests a named slot to look at.
QuilloModel folderNamed(const QString& name)
{
    QuilloModel folder = QuilloModel::blank(name);
    folder.slots[0].displayName = QStringLiteral("微信");
    folder.slots[0].symbolName = QStringLiteral("message.fill");
    return folder;
}

// Works on its own copy, so a slot of the draft can be passed in without changing the draft. No
// file clears the icon.
SlotConfig withIcon(SlotConfig slot, const std::optional<QString>& file)
{
    slot.iconFileName = file;
    return slot;
}

// Holds one editor at a time together with all it works on. A test opens it by open() or
// openStored(), then reads `dismissals` to see whether the editor asked to be closed.
class FolderEditorModelTest : public WithTestEnvironment {
protected:
    // Destroying an editor deletes its staged icons, so it goes here, while the store and the
    // container are certainly still there.
    void TearDown() override { editor.reset(); }

    FolderEditorModel& open(const QuilloModel& folder, bool isNew = false, std::optional<int> initialSlot = {})
    {
        // The old editor goes first: its clean-up is over before the new one is built on the same
        // store, and anything it still emits is wiped by the zero below.
        editor.reset();
        dismissals = 0;
        editor =
            std::make_unique<FolderEditorModel>(desktop.services(store, appStore, photos), folder, isNew, initialSlot);
        // No context object is needed: the connection ends with the editor, which the fixture
        // owns, so the captured `this` outlives it.
        QObject::connect(editor.get(), &FolderEditorModel::dismissRequested, [this] { ++dismissals; });
        return *editor;
    }
    // A folder the store holds, opened for editing.
    FolderEditorModel& openStored(const QuilloModel& folder)
    {
        EXPECT_TRUE(store.save(folder));
        // Opens what the store gives back, not the argument. The store may have filled up the
        // slots, and unsaved changes are measured against the folder as it was opened.
        return open(*store.folder(folder.id));
    }

    // A real icon file, as a slot editor's import writes it.
    QString importedIcon()
    {
        // A fresh UUID for each call, so that two imports for the same slot are two files.
        const std::optional<QString> name =
            IconImageStore::save(storage(), picture(Qt::blue), editor->draft().id, QUuid::createUuid());
        EXPECT_TRUE(name);
        return name.value_or(QString());
    }
    // What a slot editor hands back after importing `file` for slot `index`.
    QString stageIcon(int index)
    {
        const QString file = importedIcon();
        // The set in the last argument is what makes the file staged. A file staged earlier for
        // the same slot stays staged although the slot no longer names it.
        editor->acceptEditedSlot(index, withIcon(editor->draft().slots[index], file), {file});
        return file;
    }
    [[nodiscard]] bool iconExists(const QString& name) const
    {
        return QFileInfo::exists(environment.sharedContainer() + QStringLiteral("/Icons/") + name);
    }
    // The editor lets go of its slot editor by a deferred delete. No event loop runs in most of
    // these tests, so the event is delivered by hand, and the pointer passed in must not be used
    // afterwards.
    static void closeSlotEditor(SlotEditorModel* slotEditor)
    {
        slotEditor->cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Construction follows this order and destruction reverses it: the store comes after the
    // SharedStore it is built on, and the editor, which uses all of the others, is last to come
    // and first to go.
    TestDesktop desktop;
    PicturePhotoLibrary photos;
    SharedStore sharedStore;
    FolderStore store{sharedStore};
    AppStoreApplicationSearch appStore;
    std::unique_ptr<FolderEditorModel> editor;
    // Dismiss requests of the current editor; open() sets it back to zero.
    int dismissals = 0;
};

} // namespace

TEST_F(FolderEditorModelTest, TitlesFollowWhetherTheFolderIsNew)
{
    const QuilloModel folder = folderNamed(QStringLiteral("常用"));
    open(folder, true);
    EXPECT_EQ(editor->title(), QStringLiteral("新建文件夹"));
    open(folder, false);
    EXPECT_EQ(editor->title(), QStringLiteral("编辑文件夹"));
    editor->setName(QStringLiteral("改名"));
    // The title takes the name from the folder as opened, so the rename above does not reach it.
    EXPECT_EQ(editor->deleteDialogTitle(), QStringLiteral("删除「常用」？桌面上使用它的小组件需要重新选择文件夹。"))
        << "the dialog names the folder as it was";
}

TEST_F(FolderEditorModelTest, UnsavedChangesAreADifferenceFromTheFolderAsOpened)
{
    // Each edit runs on a freshly opened folder. `unsaved` decides two things at once: what
    // hasUnsavedChanges() says, and whether cancel() asks or closes.
    struct Row {
        const char* name;
        std::function<void(FolderEditorModel&)> edit;
        bool unsaved;
    };
    const QList<Row> rows{
        {"untouched", [](FolderEditorModel&) {}, false},
        {"renamed", [](FolderEditorModel& e) { e.setName(QStringLiteral("工作")); }, true},
        {"renamed and named back",
         [](FolderEditorModel& e) {
             const QString name = e.name();
             e.setName(QStringLiteral("工作"));
             e.setName(name);
         },
         false},
        {"names shown and hidden again",
         [](FolderEditorModel& e) {
             e.setShowNames(!e.showNames());
             e.setShowNames(!e.showNames());
         },
         false},
        {"slider moved and moved back",
         [](FolderEditorModel& e) {
             e.setAppearanceValue(FolderEditor::AppearanceField::spacing, 4);
             // 10 is the spacing a blank folder starts with, so this puts the draft back to what
             // was opened.
             e.setAppearanceValue(FolderEditor::AppearanceField::spacing, 10);
         },
         false},
        {"another size shown", [](FolderEditorModel& e) { e.setWidgetSize(FolderWidgetSize::large); }, false},
        {"small layout changed and changed back",
         [](FolderEditorModel& e) {
             // 4 × 4 needs 16 slots and the folder already has more for its large layout. No slot
             // is added, and changing back restores the draft completely.
             e.setLayoutBinding(FolderLayout::grid4x4);
             e.setLayoutBinding(FolderLayout::grid3x3);
         },
         false},
        {"a larger layout changed back keeps the slots it added",
         [](FolderEditorModel& e) {
             e.setWidgetSize(FolderWidgetSize::large);
             // Fills the slots up to 64. Going back to 6 × 6 takes none away, so the draft is left
             // with more slots than the folder had when opened.
             e.setLayoutBinding(FolderLayout::grid8x8);
             e.setLayoutBinding(FolderLayout::grid6x6);
         },
         true},
        {"an imported icon whose slot is set back",
         [this](FolderEditorModel& e) {
             // Taken before the import, so that putting it back makes the draft equal to the
             // original. What remains is the staged file, and that alone counts as an unsaved
             // change.
             const SlotConfig slot = e.draft().slots[2];
             stageIcon(2);
             e.acceptEditedSlot(2, slot, {});
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(folderNamed(QStringLiteral("常用")));
        row.edit(*editor);
        EXPECT_EQ(editor->hasUnsavedChanges(), row.unsaved);
        // With nothing to lose it asks to be dismissed at once; otherwise it only raises the
        // discard question and leaves the editor open.
        editor->cancel();
        EXPECT_EQ(dismissals, row.unsaved ? 0 : 1);
        EXPECT_EQ(editor->showDiscard(), row.unsaved);
    }
}

TEST_F(FolderEditorModelTest, ABlankNameCannotBeSaved)
{
    // The last is the ideographic space, so blank means Unicode whitespace and not just the ASCII
    // kind.
    for (const QString& name : {QString(), QStringLiteral("   "), QStringLiteral("\n\t "), QStringLiteral("\u3000")}) {
        SCOPED_TRACE(name.toStdString());
        open(folderNamed(QStringLiteral("常用")), true);
        editor->setName(name);
        EXPECT_TRUE(editor->nameIsBlank());
        EXPECT_EQ(editor->nameFooter(), QStringLiteral("请填写文件夹名称。"));
        // Returns without storing or closing, so the person can still fill in a name.
        editor->save();
        EXPECT_EQ(dismissals, 0);
        EXPECT_TRUE(store.folders().isEmpty());
    }
    // Still the editor of the last round. Spaces around a name do not make it blank.
    editor->setName(QStringLiteral(" 常用 "));
    EXPECT_FALSE(editor->nameIsBlank());
    EXPECT_TRUE(editor->nameFooter().isEmpty());
}

TEST_F(FolderEditorModelTest, SavingKeepsExactlyTheStagedIconsTheSavedFolderNames)
{
    open(folderNamed(QStringLiteral("常用")), true);
    // Large shows 16 slots, the others fewer: slot 30 is hidden but kept.
    editor->setWidgetSize(FolderWidgetSize::large);
    // Fewer than the 36 slots of the 6 × 6 it opened with. Those past the sixteenth stay in the
    // draft, which is why slot 30 can take an icon.
    editor->setLayoutBinding(FolderLayout::grid4x4);
    const QString visible = stageIcon(0);
    const QString hidden = stageIcon(30);
    // Slot 1 gets two imports in a row. The second takes the slot, so the first is staged but
    // named by nothing when the folder is saved.
    const QString replaced = stageIcon(1);
    const QString replacement = stageIcon(1);
    const QString cleared = stageIcon(2);
    // Hands the slot back without an icon and with no new file; the earlier import remains staged
    // until the save sorts it out.
    editor->acceptEditedSlot(2, withIcon(editor->draft().slots[2], std::nullopt), {});

    editor->save();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(editor->stagedIcons().isEmpty());
    struct Expected {
        // Refers to the strings above, which outlive the loop.
        const QString& file;
        bool exists;
    };
    for (const Expected& expected : {Expected{visible, true}, Expected{hidden, true}, Expected{replacement, true},
                                     Expected{replaced, false}, Expected{cleared, false}}) {
        SCOPED_TRACE(expected.file.toStdString());
        EXPECT_EQ(iconExists(expected.file), expected.exists);
    }
    ASSERT_EQ(store.folders().size(), 1);
    // A slot no layout shows counts as naming its icon. Keeping only the visible slots' files
    // would leave this one pointing at nothing.
    EXPECT_EQ(store.folders().first().slots[30].iconFileName, hidden);
}

TEST_F(FolderEditorModelTest, LeavingWithoutSavingDeletesEveryStagedIcon)
{
    // The ways out that are not a save. Each must dismiss exactly once and leave no staged file.
    struct Row {
        const char* name;
        std::function<void(FolderEditorModel&)> leave;
    };
    const QList<Row> rows{
        {"cancel, then discard",
         [](FolderEditorModel& e) {
             e.cancel();
             EXPECT_TRUE(e.showDiscard());
             e.discard();
         }},
        {"discard", [](FolderEditorModel& e) { e.discard(); }},
        {"delete", [](FolderEditorModel& e) { e.deleteFolder(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QuilloModel folder = folderNamed(QStringLiteral("常用"));
        // Stored first, because the delete row needs a folder that exists; a new one cannot be
        // deleted.
        openStored(folder);
        const QString file = stageIcon(4);
        row.leave(*editor);
        EXPECT_EQ(dismissals, 1);
        EXPECT_FALSE(iconExists(file));
        EXPECT_TRUE(editor->stagedIcons().isEmpty());
        // Clears the store for the next row. After the delete row the folder is already gone, so
        // the result is not looked at.
        store.deleteFolder(folder);
    }
}

TEST_F(FolderEditorModelTest, DiscardingLeavesTheStoreAlone)
{
    QuilloModel folder = folderNamed(QStringLiteral("常用"));
    openStored(folder);
    // The file and the store's list are compared separately, since a change could reach one
    // without the other.
    const QList<QuilloModel> before = sharedStore.loadFolders();
    const QList<QuilloModel> inMemory = store.folders();
    editor->setName(QStringLiteral("工作"));
    // The renamed draft makes this ask only. The single dismissal counted below comes from
    // discard().
    editor->cancel();
    editor->discard();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(sharedStore.loadFolders(), before);
    EXPECT_EQ(store.folders(), inMemory);
}

TEST_F(FolderEditorModelTest, AFailedSaveKeepsEverythingAndSaysSo)
{
    QuilloModel demo = folderNamed(QStringLiteral("演示文件夹"));
    demo.isDemo = true;
    open(demo, true);
    editor->setName(QStringLiteral("我的"));
    // Imported before the limit is set, so that the folders file is what fails to be written and
    // not the picture.
    const QString file = stageIcon(0);
    const QuilloModel draft = editor->draft();
    {
        // In force until the closing brace. The encoded folder is larger than 256, so writing it
        // fails here and succeeds in the second try below.
        const FileSizeLimit limit(256);
        editor->save();
    }
    EXPECT_TRUE(editor->showSaveError());
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(editor->draft(), draft);
    // Still staged, so that either a second save or a discard can deal with the file.
    EXPECT_EQ(editor->stagedIcons(), QSet<QString>{file});
    EXPECT_TRUE(iconExists(file));
    EXPECT_TRUE(editor->isDemo()) << "the demo note stays";
    EXPECT_TRUE(store.folders().isEmpty());

    // The person tries again.
    editor->setShowSaveError(false);
    // The same editor saves again with nothing entered anew: the failed attempt must leave the
    // draft and the staged icon usable.
    editor->save();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(iconExists(file));
    ASSERT_EQ(store.folders().size(), 1);
    // The mark is taken off the copy that is stored. Taking it off the draft would have lost the
    // demo note after the failed save.
    EXPECT_FALSE(store.folders().first().isDemo);
    EXPECT_EQ(store.folders().first().name, QStringLiteral("我的"));
    EXPECT_TRUE(editor->draft().isDemo) << "only the saved copy stops being the demo";
}

TEST_F(FolderEditorModelTest, DeletingRemovesTheFolderAsItWasOpened)
{
    const QuilloModel other = folderNamed(QStringLiteral("其他"));
    // A second folder is needed for the failure: with the opened one deleted, this one still has
    // to be written and is over the limit.
    ASSERT_TRUE(store.save(other));
    openStored(folderNamed(QStringLiteral("常用")));
    editor->setName(QStringLiteral("改名"));
    editor->setShowDelete(true);
    {
        // The other folder alone is more than the file may hold.
        const FileSizeLimit limit(256);
        // The failed delete closes its own question, reports the error and leaves both folders in
        // the store.
        editor->deleteFolder();
    }
    EXPECT_TRUE(editor->showSaveError());
    EXPECT_FALSE(editor->showDelete());
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(store.folders().size(), 2);

    // Works although showDelete() is false by now: the flag only stands for the question on screen
    // and is no condition for deleting.
    editor->deleteFolder();
    EXPECT_EQ(dismissals, 1);
    ASSERT_EQ(store.folders().size(), 1);
    EXPECT_EQ(store.folders().first().id, other.id);
}

TEST_F(FolderEditorModelTest, ANewFolderCannotBeDeleted)
{
    const QuilloModel folder = folderNamed(QStringLiteral("常用"));
    ASSERT_TRUE(store.save(folder));
    // The folder is in the store, so a delete could succeed; that it was opened as new is what
    // prevents it.
    open(*store.folder(folder.id), true);
    editor->deleteFolder();
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(store.folders().size(), 1);
}

TEST_F(FolderEditorModelTest, TheInitialSlotOpensInTheFirstSizeThatShowsIt)
{
    // `slotCount` is how many slots the folder has, whatever its layouts show. Without `opensIn`
    // no slot editor may open and the size stays small.
    struct Row {
        const char* name;
        // The names give columns, then rows: grid4x2 has 4 columns and 2 rows, so it shows slots 0
        // to 7.
        FolderLayout small, medium, large;
        int slotCount;
        std::optional<int> index;
        std::optional<FolderWidgetSize> opensIn;
    };
    using L = FolderLayout;
    // Slot 5 is past the four of 2 × 2 but within the eight of the medium layout, so it opens
    // there. Slot 9 would need ten places where these layouts have 9, 8 and 9. Slot 36 is the
    // first past 6 × 6, which ends at 35, although the folder has it.
    const Row rows[] = {
        {"shown small", L::grid2x2, L::grid4x2, L::grid4x4, 16, 3, FolderWidgetSize::small},
        {"past small, shown medium", L::grid2x2, L::grid4x2, L::grid4x4, 16, 5, FolderWidgetSize::medium},
        {"past medium, shown large", L::grid2x2, L::grid4x2, L::grid8x8, 64, 40, FolderWidgetSize::large},
        {"no layout of ten slots", L::grid3x3, L::grid4x2, L::grid3x3, 36, 9, std::nullopt},
        {"past the folder's slots", L::grid3x3, L::grid7x3, L::grid6x6, 3, 5, std::nullopt},
        {"past every layout", L::grid3x3, L::grid7x3, L::grid6x6, 64, 36, std::nullopt},
        {"negative", L::grid3x3, L::grid7x3, L::grid6x6, 36, -1, std::nullopt},
        {"none asked", L::grid3x3, L::grid7x3, L::grid6x6, 36, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QuilloModel folder = folderNamed(QStringLiteral("常用"));
        folder.smallLayout = row.small;
        folder.mediumLayout = row.medium;
        folder.largeLayout = row.large;
        // resize() alone would fill up with default-constructed slots, so blank ones are appended
        // first. The resize after it then only cuts, as for the row with 3 slots.
        while (folder.slots.size() < row.slotCount)
            folder.slots.append(SlotConfig::blank());
        folder.slots.resize(row.slotCount);
        open(folder, false, row.index);
        // Building the editor only remembers the slot; openInitialSlot() has to be called to open
        // it.
        EXPECT_FALSE(editor->openedInitialSlot());
        editor->openInitialSlot();
        // Set even when no slot could be opened, so a later call does not try again.
        EXPECT_TRUE(editor->openedInitialSlot());
        EXPECT_EQ(editor->widgetSize(), row.opensIn.value_or(FolderWidgetSize::small));
        if (row.opensIn) {
            ASSERT_TRUE(editor->selectedSlot());
            EXPECT_EQ(*editor->selectedSlot(), SlotEditorRequest{*row.index});
            ASSERT_NE(editor->slotEditor(), nullptr);
            EXPECT_EQ(editor->slotEditor()->index(), *row.index);
        } else {
            EXPECT_FALSE(editor->selectedSlot());
            EXPECT_EQ(editor->slotEditor(), nullptr);
        }
    }
}

TEST_F(FolderEditorModelTest, TheInitialSlotOpensOnlyOnce)
{
    open(folderNamed(QStringLiteral("常用")), false, 2);
    editor->openInitialSlot();
    ASSERT_NE(editor->slotEditor(), nullptr);
    closeSlotEditor(editor->slotEditor());
    EXPECT_EQ(editor->slotEditor(), nullptr);
    EXPECT_EQ(editor->selectedSlotIndex(), -1);

    // A window that calls this each time it appears must not bring back a slot editor the person
    // has closed.
    editor->openInitialSlot();
    EXPECT_EQ(editor->slotEditor(), nullptr);
}

TEST_F(FolderEditorModelTest, SlidersShowTheStoredValueWithinTheirRange)
{
    using F = FolderEditor::AppearanceField;
    struct Row {
        F field;
        double stored;
        // The slider's value is brought into its range but not rounded: 0.555 stays 0.555 while
        // its text says 55%.
        double shown;
        const char* text;
    };
    // Icon scale and spacing cut the fraction off in their text (7.9 reads 7 pt), margin and
    // corner round it (12.5 reads 13 pt, 0.125 reads 13%). An infinite scale or spacing goes to
    // the nearer end of the range, and a spacing that is no number to 0. For margin and corner any
    // value that is not finite gives 12 or 0.24.
    const Row rows[] = {
        {F::iconScale, 1.0, 1.0, "100%"},
        {F::iconScale, 0.555, 0.555, "55%"},
        {F::iconScale, 0.999, 0.999, "99%"},
        {F::iconScale, 0.2, 0.5, "50%"},
        {F::iconScale, 3, 1.0, "100%"},
        {F::iconScale, -infinity, 0.5, "50%"},
        {F::spacing, 7.9, 7.9, "7 pt"},
        {F::spacing, notANumber, 0, "0 pt"},
        {F::spacing, infinity, 24, "24 pt"},
        {F::spacing, -5, 0, "0 pt"},
        {F::spacing, 30, 24, "24 pt"},
        {F::widgetMargin, 12.5, 12.5, "13 pt"},
        {F::widgetMargin, 0.5, 0.5, "1 pt"},
        {F::widgetMargin, 12.4, 12.4, "12 pt"},
        {F::widgetMargin, infinity, 12, "12 pt"},
        {F::widgetMargin, -infinity, 12, "12 pt"},
        {F::widgetMargin, notANumber, 12, "12 pt"},
        {F::widgetMargin, 40, 24, "24 pt"},
        {F::widgetMargin, -3, 0, "0 pt"},
        {F::iconCornerRatio, 0.24, 0.24, "24%"},
        {F::iconCornerRatio, 0.5, 0.36, "36%"},
        {F::iconCornerRatio, 0.125, 0.125, "13%"},
        {F::iconCornerRatio, -1, 0, "0%"},
        {F::iconCornerRatio, notANumber, 0.24, "24%"},
        {F::iconCornerRatio, infinity, 0.24, "24%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "field " << int(row.field) << " stored " << row.stored);
        QuilloModel folder = folderNamed(QStringLiteral("常用"));
        // Unlike the editor's own setter this one does not move the value onto the step grid, so
        // 0.555 and 7.9 arrive as they are.
        FolderEditor::setAppearanceValue(folder, row.field, row.stored);
        const FolderEditor::AppearanceSlider slider = FolderEditor::appearanceSlider(row.field, folder);
        EXPECT_DOUBLE_EQ(slider.value, row.shown);
        EXPECT_EQ(slider.valueText, QString::fromUtf8(row.text));
        // Comparisons with NaN are false, so these two also fail if one got through to the slider.
        EXPECT_GE(slider.value, slider.from);
        EXPECT_LE(slider.value, slider.to);
    }
}

TEST_F(FolderEditorModelTest, SlidersDescribeThemselvesAndWriteTheValueAsMoved)
{
    struct Expected {
        const char* title;
        double from, to, step;
        double shownPerUnit; // a percentage shows 100 per stored unit
    };
    // The order is also the numbering: the editor's setAppearanceValue() takes the position in
    // this list.
    const Expected expected[] = {{"图标大小", 0.5, 1.0, 0.05, 100},
                                 {"图标间距", 0, 24, 1, 1},
                                 {"组件边距", 0, 24, 1, 1},
                                 {"图标圆角", 0, 0.36, 0.02, 100}};
    QuilloModel folder = folderNamed(QStringLiteral("常用"));
    // Set before opening, so it is part of the original. The slider falls back to 12 while the
    // draft keeps the infinite value.
    folder.widgetMargin = infinity;
    open(folder);
    EXPECT_FALSE(editor->hasUnsavedChanges()) << "showing a value clamped stores nothing";
    const QList<AppearanceSlider> sliders = editor->appearanceSliderList();
    ASSERT_EQ(sliders.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const AppearanceSlider& slider = sliders[i];
        EXPECT_EQ(slider.title, QString::fromUtf8(expected[i].title));
        EXPECT_DOUBLE_EQ(slider.from, expected[i].from);
        EXPECT_DOUBLE_EQ(slider.to, expected[i].to);
        EXPECT_DOUBLE_EQ(slider.step, expected[i].step);
        EXPECT_DOUBLE_EQ(slider.shownPerUnit, expected[i].shownPerUnit);
    }
    EXPECT_EQ(sliders[2].valueText, QStringLiteral("12 pt"));

    // These values lie on their sliders' steps and are stored unchanged: 0.3 is 15 steps of 0.02
    // from 0, and 0.65 is 3 steps of 0.05 from 0.5.
    editor->setAppearanceValue(2, 7);
    EXPECT_EQ(editor->draft().widgetMargin, 7);
    editor->setAppearanceValue(3, 0.3);
    EXPECT_EQ(editor->draft().iconCornerRatio, 0.3);
    editor->setAppearanceValue(0, 0.65);
    EXPECT_EQ(editor->draft().iconScale, 0.65);
    editor->setAppearanceValue(1, 3);
    EXPECT_EQ(editor->draft().spacing, 3);
}

// A slider moves from step to step; what arrives between them (a keyboard
// step's binary fraction, a drag between two steps) is stored on the step
// nearest, counted from the range's start. Nothing is clamped.
TEST_F(FolderEditorModelTest, MovedValuesAreStoredOnTheStepGrid)
{
    // Counted from 0.5, 0.66 is 3.2 steps of 0.05, so it becomes step 3, 0.65. For the corner
    // 0.031 is 1.55 steps of 0.02 and becomes step 2, 0.04. 7.5 lies halfway and goes up to 8. 30
    // and the last 0.5 are past the ends of their ranges, but on a step, and stay.
    const struct {
        int slider;
        double moved;
        double stored;
    } rows[] = {
        {0, 0.6999999999999997, 0.7},
        {0, 0.7000000000000002, 0.7},
        {0, 0.66, 0.65},
        {0, 0.5, 0.5},
        {1, 3.4, 3},
        {1, 30, 30},
        {2, 7.5, 8},
        {2, 12, 12},
        {3, 0.1, 0.1},
        {3, 0.30000000000000004, 0.3},
        {3, 0.031, 0.04},
        {3, 0.5, 0.5},
    };
    // In the sliders' order.
    constexpr double QuilloModel::*fields[] = {&QuilloModel::iconScale, &QuilloModel::spacing,
                                               &QuilloModel::widgetMargin, &QuilloModel::iconCornerRatio};
    open(folderNamed(QStringLiteral("常用")));
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.slider << " moved to " << row.moved);
        editor->setAppearanceValue(row.slider, row.moved);
        // An exact comparison on purpose: the stored number has to be the same double as the
        // literal, so a result such as 0.7000000000000001 fails.
        EXPECT_EQ(editor->draft().*fields[row.slider], row.stored);
    }
}

TEST_F(FolderEditorModelTest, TheLayoutPickerOffersTheShownSizesLayouts)
{
    // `chosen` is a position in `options`, and `field` reads the one layout that choosing it
    // should change.
    struct Row {
        FolderWidgetSize size;
        QStringList options;
        int chosen;
        std::function<FolderLayout(const QuilloModel&)> field;
        FolderLayout expected;
    };
    const Row rows[] = {
        {FolderWidgetSize::small,
         {"2 行 × 2 列 · 4 个", "3 行 × 3 列 · 9 个", "4 行 × 4 列 · 16 个"},
         0,
         [](const QuilloModel& f) { return f.smallLayout; },
         FolderLayout::grid2x2},
        {FolderWidgetSize::medium,
         {"2 行 × 4 列 · 8 个", "3 行 × 6 列 · 18 个", "3 行 × 7 列 · 21 个", "4 行 × 9 列 · 36 个"},
         3,
         [](const QuilloModel& f) { return f.mediumLayout; },
         FolderLayout::grid9x4},
        {FolderWidgetSize::large,
         {"4 行 × 4 列 · 16 个", "6 行 × 6 列 · 36 个", "8 行 × 8 列 · 64 个"},
         2,
         [](const QuilloModel& f) { return f.largeLayout; },
         FolderLayout::grid8x8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size.rawValue().toStdString());
        const QuilloModel folder = folderNamed(QStringLiteral("常用"));
        open(folder);
        editor->setWidgetSize(row.size);
        EXPECT_EQ(editor->layoutOptions(), row.options);
        // The index is the place of the folder's layout among those its size offers, so `options`
        // must be in the order of layouts().
        EXPECT_EQ(editor->layoutIndex(), row.size.layouts().indexOf(folder.layout(row.size)));
        editor->setLayoutIndex(row.chosen);
        EXPECT_EQ(row.field(editor->draft()), row.expected);
        EXPECT_EQ(editor->layoutIndex(), row.chosen);
        for (const FolderWidgetSize other : FolderWidgetSize::allCases()) {
            if (other != row.size) {
                EXPECT_EQ(editor->draft().layout(other), folder.layout(other)) << "only that size's layout changes";
            }
        }
        // Only the slots the folder had are compared, because choosing 8 × 8 adds blank ones after
        // them.
        EXPECT_EQ(editor->draft().slots.mid(0, folder.slots.size()), folder.slots);
    }
    EXPECT_EQ(FolderEditorModel::sizeLabels(), QStringList({"小号", "中号", "大号"}));
}

TEST_F(FolderEditorModelTest, ASmallerLayoutKeepsTheSlotsItHides)
{
    open(folderNamed(QStringLiteral("常用")));
    editor->setWidgetSize(FolderWidgetSize::large);
    editor->setLayoutBinding(FolderLayout::grid8x8);
    ASSERT_EQ(editor->draft().slots.size(), 64);
    // Slot 63 exists only since the change to 8 × 8. The icon is a mere name here, with no file
    // behind it and nothing staged.
    editor->acceptEditedSlot(63, withIcon(editor->draft().slots[63], QStringLiteral("a.png")), {});
    editor->setLayoutBinding(FolderLayout::grid4x4);
    EXPECT_EQ(editor->draft().slots.size(), 64);
    EXPECT_EQ(editor->draft().slots[63].iconFileName, QStringLiteral("a.png"));
}

TEST_F(FolderEditorModelTest, TheSlotEditorEditsOneSlotOfTheDraft)
{
    open(folderNamed(QStringLiteral("常用")));
    // Creates the slot editor with a copy of the draft's slot. The draft stays as it is until the
    // slot editor finishes.
    editor->selectSlot(3);
    EXPECT_EQ(editor->selectedSlotIndex(), 3);
    auto* slotEditor = editor->slotEditor();
    ASSERT_NE(slotEditor, nullptr);
    EXPECT_EQ(slotEditor->index(), 3);
    EXPECT_EQ(slotEditor->folderID(), editor->draft().id);
    EXPECT_EQ(slotEditor->draft(), editor->draft().slots[3]);

    // Ignored while a slot editor is open; replacing it would drop what was being edited in slot
    // 3.
    editor->selectSlot(5);
    EXPECT_EQ(editor->slotEditor(), slotEditor) << "one slot editor at a time";

    // It imports a picture, is named and finishes.
    slotEditor->setPickerItem(PhotoPickerItem{QUuid::createUuid(), QStringLiteral("/p.png")});
    // The photo library answers from the event loop, which qWaitFor runs until the import is over.
    // Without it the slot would still have no icon.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slotEditor->isImporting(); }));
    const std::optional<QString> file = slotEditor->draft().iconFileName;
    ASSERT_TRUE(file);
    slotEditor->setDisplayName(QStringLiteral("支付宝"));
    // A copy, because finishing makes the folder editor let go of the slot editor, and the
    // comparisons come after that.
    const SlotConfig edited = slotEditor->draft();
    // Hands the slot and the files imported for it to the folder editor, which puts the slot into
    // its draft, stages the file and has no selected slot any more.
    slotEditor->finishEditing();

    EXPECT_EQ(editor->draft().slots[3].displayName, edited.displayName);
    EXPECT_EQ(editor->draft().slots[3].iconFileName, file);
    EXPECT_EQ(editor->draft().slots[3].id, edited.id);
    EXPECT_EQ(editor->stagedIcons(), QSet<QString>{*file});
    EXPECT_EQ(editor->selectedSlotIndex(), -1);
    EXPECT_EQ(editor->slotEditor(), nullptr);
    // Destroys the finished slot editor now. The imported file must survive that, as it belongs to
    // the folder editor since the hand-over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Every field is set back, yet the imported file waits: cancelling asks.
    editor->acceptEditedSlot(3, editor->original().slots[3], {});
    EXPECT_EQ(editor->draft(), editor->original());
    editor->cancel();
    EXPECT_TRUE(editor->showDiscard());
    EXPECT_EQ(dismissals, 0);
    editor->discard();
    EXPECT_FALSE(iconExists(*file));
}

TEST_F(FolderEditorModelTest, ACancelledSlotEditorChangesNothing)
{
    open(folderNamed(QStringLiteral("常用")));
    editor->selectSlot(0);
    auto* slotEditor = editor->slotEditor();
    ASSERT_NE(slotEditor, nullptr);
    slotEditor->setDisplayName(QStringLiteral("支付宝"));
    // Closes without handing anything back, so the draft does not see the new name.
    slotEditor->discard();
    EXPECT_EQ(editor->slotEditor(), nullptr);
    EXPECT_FALSE(editor->hasUnsavedChanges());
}

TEST_F(FolderEditorModelTest, DroppedUnclosedItDeletesWhatWasImportedForIt)
{
    open(folderNamed(QStringLiteral("常用")));
    // Two files at stake: this one already belongs to the folder editor, while the one imported
    // next is still with the open slot editor.
    const QString staged = stageIcon(1);
    editor->selectSlot(0);
    auto* slotEditor = editor->slotEditor();
    slotEditor->setPickerItem(PhotoPickerItem{QUuid::createUuid(), QStringLiteral("/p.png")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slotEditor->isImporting(); }));
    const QString imported = slotEditor->draft().iconFileName.value_or(QString());
    ASSERT_TRUE(iconExists(imported));

    // No save, cancel or discard came first, so destruction itself has to delete both files.
    // `slotEditor` is not used after this.
    editor.reset();
    EXPECT_FALSE(iconExists(staged));
    EXPECT_FALSE(iconExists(imported));
}

TEST_F(FolderEditorModelTest, CellsAreTheButtonsOfThePreview)
{
    QuilloModel folder = folderNamed(QStringLiteral("常用"));
    folder.mediumLayout = FolderLayout::grid4x2;
    open(folder);
    // Labels count from 1 while indexes count from 0, so slot 11 reads 12. A slot without a name
    // is read out as not set.
    EXPECT_EQ(FolderEditor::cellLabel(0, folder.slots[0]), QStringLiteral("编辑位置 1，微信"));
    EXPECT_EQ(FolderEditor::cellLabel(11, SlotConfig::blank()), QStringLiteral("编辑位置 12，未设置"));

    // `columns` is also the index of the first cell in the second row, which the position checks
    // below rely on.
    struct Row {
        FolderWidgetSize size;
        int cells;
        int columns;
    };
    for (const Row& row : {Row{FolderWidgetSize::small, 9, 3}, Row{FolderWidgetSize::medium, 8, 4},
                           Row{FolderWidgetSize::large, 36, 6}}) {
        SCOPED_TRACE(row.size.rawValue().toStdString());
        editor->setWidgetSize(row.size);
        const QSizeF size = editor->previewSize();
        const QList<FolderEditor::PreviewCell> cells = editor->previewCells();
        ASSERT_EQ(cells.size(), row.cells);
        for (int i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].index, i);
            // Cells follow the slots one to one, and a smaller layout shows the first of them.
            EXPECT_EQ(cells[i].label, FolderEditor::cellLabel(i, folder.slots[i]));
            EXPECT_TRUE(QRectF(QPointF(), size).contains(cells[i].rect));
            EXPECT_GT(cells[i].rect.width(), 0);
        }
        // Row-major, left to right: the second cell is right of the first,
        // the first of the next row under it.
        EXPECT_GT(cells[1].rect.left(), cells[0].rect.right());
        EXPECT_NEAR(cells[row.columns].rect.left(), cells[0].rect.left(), 1e-9);
        EXPECT_GT(cells[row.columns].rect.top(), cells[0].rect.bottom());
    }
    const PreviewCell first = editor->previewCellList().first();
    EXPECT_EQ(first.label, QStringLiteral("编辑位置 1，微信"));
    EXPECT_EQ(first.index, 0);
}

TEST_F(FolderEditorModelTest, ThePreviewKeepsEachSizesShape)
{
    struct Row {
        FolderWidgetSize size;
        double available;
        QSizeF expected;
    };
    // The full sizes are 158 × 158, 338 × 158 and 338 × 354. More room does not enlarge them; less
    // scales both sides alike, so large in 169, half its width, is 177 high. A negative width
    // gives an empty preview.
    const Row rows[] = {
        {FolderWidgetSize::small, 334, {158, 158}},
        {FolderWidgetSize::small, 100, {100, 100}},
        {FolderWidgetSize::medium, 334, {334, 334.0 * 158 / 338}},
        {FolderWidgetSize::medium, 500, {338, 158}},
        {FolderWidgetSize::large, 500, {338, 354}},
        {FolderWidgetSize::large, 169, {169, 177}},
        {FolderWidgetSize::large, -4, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size.rawValue().toStdString() << " in " << row.available);
        const QSizeF size = FolderEditor::previewSize(row.size, row.available);
        EXPECT_DOUBLE_EQ(size.width(), row.expected.width());
        EXPECT_DOUBLE_EQ(size.height(), row.expected.height());
    }
    open(folderNamed(QStringLiteral("常用")));
    editor->setPreviewWidth(100);
    // 100 is less than the 158 of the small size, so both sides shrink; the number of cells
    // depends on the layout and stays 9.
    EXPECT_EQ(editor->previewSize(), QSizeF(100, 100));
    EXPECT_EQ(editor->previewCells().size(), 9);
}

namespace {

// Slots named "a", "b", … in their order, so that an order reads as a word.
QuilloModel lettered(int count)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
    folder.slots.resize(count);
    for (int i = 0; i < count; ++i) {
        // Replaces the default-constructed slot that resize() may have added or the one blank()
        // already had, so all of them start out alike.
        folder.slots[i] = SlotConfig::blank();
        folder.slots[i].displayName = QString(QChar(u'a' + i));
    }
    return folder;
}

// The stored folder holds as many slots as its largest layout, the rest blank.
QString order(const QuilloModel& folder)
{
    QString names;
    for (const SlotConfig& slot : folder.slots)
        names += slot.displayName.isEmpty() ? QStringLiteral("_") : slot.displayName;
    return names;
}

} // namespace

TEST_F(FolderEditorModelTest, MovingASlotShiftsTheSlotsBetween)
{
    enum class Move { to, earlier, later, clear };
    struct Row {
        const char* name;
        // Move::to uses both `from` and `to`; the other three look at `from` alone, and their rows
        // have 0 for `to`.
        Move move;
        int from;
        int to;
        bool done;
        QString expected;
    };
    // A move takes the slot out and puts it in at `to`, counted in the finished order: b from 1 to
    // 4 gives "acdebfghi", with c, d and e one place earlier. Swapping the two would give
    // "aecdbfghi". An index outside 0 to 8 changes nothing and returns false.
    const Row rows[] = {
        {"forward", Move::to, 1, 4, true, QStringLiteral("acdebfghi")},
        {"backward", Move::to, 6, 2, true, QStringLiteral("abgcdefhi")},
        {"last to first", Move::to, 8, 0, true, QStringLiteral("iabcdefgh")},
        {"first to last", Move::to, 0, 8, true, QStringLiteral("bcdefghia")},
        {"onto itself", Move::to, 3, 3, true, QStringLiteral("abcdefghi")},
        {"past the end", Move::to, 2, 9, false, QStringLiteral("abcdefghi")},
        {"from before the start", Move::to, -1, 2, false, QStringLiteral("abcdefghi")},
        {"one earlier", Move::earlier, 4, 0, true, QStringLiteral("abcedfghi")},
        {"the first earlier", Move::earlier, 0, 0, false, QStringLiteral("abcdefghi")},
        {"one later", Move::later, 4, 0, true, QStringLiteral("abcdfeghi")},
        {"the last later", Move::later, 8, 0, false, QStringLiteral("abcdefghi")},
        {"cleared", Move::clear, 2, 0, true, QStringLiteral("ab_defghi")},
        {"cleared outside", Move::clear, 9, 0, false, QStringLiteral("abcdefghi")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QuilloModel folder = lettered(9);
        open(folder);
        // Turns the row into its call and returns that call's result. Clear leaves the switch for
        // the return after it, so every path gives a value.
        const auto act = [&] {
            switch (row.move) {
            case Move::to:
                return editor->moveSlot(row.from, row.to);
            case Move::earlier:
                return editor->moveSlotEarlier(row.from);
            case Move::later:
                return editor->moveSlotLater(row.from);
            case Move::clear:
                break;
            }
            return editor->clearSlot(row.from);
        };
        EXPECT_EQ(act(), row.done);
        EXPECT_EQ(order(editor->draft()), row.expected);
        // Moving a slot onto itself counts as done yet leaves nothing to save, so this goes by the
        // order and not by `done`.
        EXPECT_EQ(editor->hasUnsavedChanges(), row.expected != order(folder));
    }
}

TEST_F(FolderEditorModelTest, AMovedSlotTakesItsTargetAndIconAlong)
{
    QuilloModel folder = lettered(9);
    folder.slots[0].launchKind = SlotLaunchKind::url;
    folder.slots[0].launchValue = QStringLiteral("https://example.com/");
    folder.slots[0].iconFileName = QStringLiteral("a.png");
    open(folder);
    ASSERT_TRUE(editor->moveSlot(0, 5));
    // The whole slot is compared, so a field left behind at the old place would show.
    EXPECT_EQ(editor->draft().slots[5], folder.slots[0]);
    EXPECT_EQ(editor->previewCells()[5].label, QStringLiteral("编辑位置 6，a")) << "the cell names its new place";
}

TEST_F(FolderEditorModelTest, MovesAreStoredOnlyBySaving)
{
    const QuilloModel folder = lettered(9);
    openStored(folder);
    ASSERT_TRUE(editor->moveSlot(0, 2));
    ASSERT_TRUE(editor->clearSlot(8));
    // Cut to nine because the store fills the folder up to its largest layout, and the rest would
    // read as a row of "_".
    EXPECT_EQ(order(*store.folder(folder.id)).left(9), QStringLiteral("abcdefghi"))
        << "nothing is stored before saving";
    editor->discard();
    EXPECT_EQ(order(*store.folder(folder.id)).left(9), QStringLiteral("abcdefghi"));

    // The discarded editor has asked to be closed, so the same moves are made again in a new one.
    open(*store.folder(folder.id));
    ASSERT_TRUE(editor->moveSlot(0, 2));
    ASSERT_TRUE(editor->clearSlot(8));
    editor->save();
    EXPECT_EQ(dismissals, 1);
    // Moving a to 2 gives "bcadefghi", and clearing slot 8 then turns the i into a blank. The slot
    // keeps its place; the row does not close up.
    EXPECT_EQ(order(*store.folder(folder.id)).left(9), QStringLiteral("bcadefgh_"));
}

TEST_F(FolderEditorModelTest, ClearingASlotLetsSavingDeleteTheIconStagedForIt)
{
    openStored(lettered(9));
    const QString file = stageIcon(3);
    // Takes the name out of the draft only. The file stays staged until the save finds that no
    // slot names it.
    ASSERT_TRUE(editor->clearSlot(3));
    EXPECT_EQ(editor->draft().slots[3].iconFileName, std::nullopt);
    editor->save();
    EXPECT_FALSE(iconExists(file));
}

TEST_F(FolderEditorModelTest, NothingMovesUnderAnOpenSlotEditor)
{
    open(lettered(9));
    editor->selectSlot(2);
    // The slot editor gives its result back for index 2. If the slots moved meanwhile, the result
    // would land on another slot, so moving and clearing are refused until it closes.
    ASSERT_NE(editor->slotEditor(), nullptr);
    EXPECT_FALSE(editor->moveSlot(2, 0));
    EXPECT_FALSE(editor->clearSlot(2));
    EXPECT_EQ(order(editor->draft()), QStringLiteral("abcdefghi"));
    closeSlotEditor(editor->slotEditor());
    EXPECT_TRUE(editor->moveSlot(2, 0));
}

TEST_F(FolderEditorModelTest, WhatIsDroppedOntoASlotSetsItsTargetOrIcon)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const auto path = [&](const char* name) { return files.filePath(QString::fromUtf8(name)); };
    writeFile(path("org.example.Notes.desktop"), "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n");
    writeFile(path("runs-something.desktop"), "[Desktop Entry]\nType=Application\nName=Evil\nExec=rm -rf /\n");
    writeFile(path("docs.desktop"), "[Desktop Entry]\nType=Link\nName=文档\nURL=https://example.com/docs\n");
    writeFile(path("no-url.desktop"), "[Desktop Entry]\nType=Link\nName=空\n");
    writeFile(path("photo.png"), picture(Qt::green));
    writeFile(path("notes.txt"), "text");
    // Decides which entries are accepted: Notes is installed and runs-something is not. The
    // installed name 笔记 differs from the entry's own "Notes", so the row shows which of the two is
    // used.
    desktop.installed.set({{QStringLiteral("org.example.Notes"), QStringLiteral("笔记"), {}, {}, {}}});

    enum class Sets { application, link, icon, nothing };
    struct Row {
        const char* name;
        // Its parts are the dropped URLs, the text, and the desktop entry data, which the rows
        // fill either with an application's ID or with an entry's contents.
        SlotDrop::Dropped dropped;
        Sets sets;
        QString expected; // the target, or the refusal
    };
    const auto file = [&](const char* name) { return QList<QUrl>{QUrl::fromLocalFile(path(name))}; };
    // An application entry counts only by its ID, which must be an installed application's; the
    // Exec line sets nothing. A link entry needs a URL. Text is taken when it is a URL after
    // trimming, so "hello world" is refused.
    const Row rows[] = {
        {"installed application's entry",
         {file("org.example.Notes.desktop"), {}, {}},
         Sets::application,
         QStringLiteral("org.example.Notes")},
        {"menu's application by ID",
         {{}, {}, "org.example.Notes.desktop"},
         Sets::application,
         QStringLiteral("org.example.Notes")},
        {"foreign application entry",
         {file("runs-something.desktop"), {}, {}},
         Sets::nothing,
         SlotDrop::foreignEntryMessage()},
        {"foreign entry's bytes",
         {{}, {}, "[Desktop Entry]\nType=Application\nExec=evil\n"},
         Sets::nothing,
         SlotDrop::foreignEntryMessage()},
        {"link entry", {file("docs.desktop"), {}, {}}, Sets::link, QStringLiteral("https://example.com/docs")},
        {"link entry's bytes",
         {{}, {}, "[Desktop Entry]\nType=Link\nURL=https://example.org/a\n"},
         Sets::link,
         QStringLiteral("https://example.org/a")},
        {"link entry without a URL", {file("no-url.desktop"), {}, {}}, Sets::nothing, SlotDrop::foreignEntryMessage()},
        {"URL",
         {{QUrl(QStringLiteral("https://example.net/x?y=1"))}, {}, {}},
         Sets::link,
         QStringLiteral("https://example.net/x?y=1")},
        {"URL as text",
         {{}, QStringLiteral("  weixin://dl/chat \n"), {}},
         Sets::link,
         QStringLiteral("weixin://dl/chat")},
        {"words as text", {{}, QStringLiteral("hello world"), {}}, Sets::nothing, SlotDrop::unsupportedMessage()},
        {"picture", {file("photo.png"), {}, {}}, Sets::icon, {}},
        {"other file", {file("notes.txt"), {}, {}}, Sets::nothing, SlotDrop::unsupportedMessage()},
        {"nothing", {}, Sets::nothing, SlotDrop::unsupportedMessage()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QuilloModel folder = folderNamed(QStringLiteral("常用"));
        openStored(folder);
        // Copied before the drop, for the refusals, which must leave the slot equal to this, and
        // for the fields a drop does not touch.
        const SlotConfig before = editor->draft().slots[0];
        EXPECT_EQ(editor->dropOnSlot(0, row.dropped), row.sets != Sets::nothing);
        const SlotConfig& after = editor->draft().slots[0];
        // The store still has the folder as opened, since nothing is saved here, and so serves as
        // the reference for the other slots.
        EXPECT_EQ(editor->draft().slots.mid(1), store.folder(folder.id)->slots.mid(1)) << "only that slot changes";
        switch (row.sets) {
        case Sets::application:
            EXPECT_EQ(after.launchKind, SlotLaunchKind::application);
            EXPECT_EQ(after.launchValue, row.expected);
            // The name comes from the list of installed applications, not from the file. It
            // replaces 微信, whereas a link leaves a name that is already there.
            EXPECT_EQ(after.displayName, QStringLiteral("笔记"));
            EXPECT_EQ(after.applicationName, QStringLiteral("笔记"));
            break;
        case Sets::link:
            EXPECT_EQ(after.launchKind, SlotLaunchKind::url);
            EXPECT_EQ(after.launchValue, row.expected);
            EXPECT_EQ(after.displayName, before.displayName) << "a named slot keeps its name";
            break;
        case Sets::icon:
            ASSERT_TRUE(after.iconFileName);
            EXPECT_TRUE(iconExists(*after.iconFileName));
            EXPECT_EQ(editor->stagedIcons(), QSet<QString>{*after.iconFileName});
            // A picture changes how the slot looks and not what it opens.
            EXPECT_EQ(after.launchKind, before.launchKind);
            break;
        case Sets::nothing:
            EXPECT_EQ(after, before);
            EXPECT_EQ(editor->dropRefusal(), row.expected);
            // Also covers the staged icons: a refused drop must not leave an import behind.
            EXPECT_FALSE(editor->hasUnsavedChanges());
            break;
        }
        if (row.sets != Sets::nothing) {
            EXPECT_EQ(editor->dropRefusal(), QString());
        }
        // Ends each row, accepted or refused, so that the next one starts with an empty icon
        // directory.
        editor->discard();
        EXPECT_TRUE(QDir(storage() + QStringLiteral("/Icons")).entryList(QDir::Files).isEmpty())
            << "discarding deletes what the drop imported";
    }
}

TEST_F(FolderEditorModelTest, ALinkDroppedOntoAnEmptySlotNamesIt)
{
    QTemporaryDir files;
    const QString entry = files.filePath(QStringLiteral("docs.desktop"));
    writeFile(entry, "[Desktop Entry]\nType=Link\nName=文档\nURL=https://example.com/docs\n");
    open(lettered(9));
    // Without a name of its own the slot takes one from the link: the entry's Name here, and for a
    // bare URL, as in slot 2, its host.
    ASSERT_TRUE(editor->clearSlot(1));
    ASSERT_TRUE(editor->dropOnSlot(1, {{QUrl::fromLocalFile(entry)}, {}, {}}));
    EXPECT_EQ(editor->draft().slots[1].displayName, QStringLiteral("文档"));
    ASSERT_TRUE(editor->clearSlot(2));
    ASSERT_TRUE(editor->dropOnSlot(2, {{}, QStringLiteral("https://example.org/page"), {}}));
    EXPECT_EQ(editor->draft().slots[2].displayName, QStringLiteral("example.org"));
}

TEST_F(FolderEditorModelTest, ADroppedPictureReplacesAnIconDroppedBefore)
{
    QTemporaryDir files;
    const QString photo = files.filePath(QStringLiteral("photo.png"));
    writeFile(photo, picture(Qt::green));
    openStored(folderNamed(QStringLiteral("常用")));
    // The same file is dropped twice, yet each drop imports it under a new name; otherwise
    // replacing the first would delete the second as well.
    ASSERT_TRUE(editor->dropOnSlot(0, {{QUrl::fromLocalFile(photo)}, {}, {}}));
    const QString first = *editor->draft().slots[0].iconFileName;
    ASSERT_TRUE(editor->dropOnSlot(0, {{QUrl::fromLocalFile(photo)}, {}, {}}));
    const QString second = *editor->draft().slots[0].iconFileName;
    // Both files are staged up to here. The save keeps the second, which slot 0 names, and deletes
    // the first.
    editor->save();
    EXPECT_FALSE(iconExists(first)) << "the replaced icon is in no saved slot";
    EXPECT_TRUE(iconExists(second));
    EXPECT_EQ(store.folder(editor->draft().id)->slots[0].iconFileName, second);
}
