/*
 * Tests HomeModel without a screen: its cards, the one editor it opens, the shared space warning,
 * the kept copy notice and the import of export files. A test usually writes folders to the file
 * with FoldersFileWriter, then makes a FolderStore that reads them, then a HomeModel on top of
 * that store. The order matters, since a later write to the file stays unknown to the store until
 * it reloads. Changes then go through the store or the model, and signal spies count how often the
 * model announces them.
 */
#include "AppStoreApplicationSearch.h"
#include "BackupsModel.h"
#include "ContentLayout.h"
#include "FolderEditorModel.h"
#include "FolderExportFile.h"
#include "FolderStore.h"
#include "FoldersFileWriter.h"
#include "HomeModel.h"
#include "SharedStore.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>

#include <algorithm>

// googletest finds this by argument-dependent lookup, so it stands in the global namespace beside
// QString and not in the unnamed one below. It makes failures show readable text.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Gives names to the first `configured` slots, "位置 1" onwards, and leaves the rest blank. The
// count must not exceed the slots of a blank folder, as the index is not checked here.
QuilloModel folderNamed(const QString& name, int configured = 0)
{
    QuilloModel folder = QuilloModel::blank(name);
    for (int i = 0; i < configured; ++i)
        folder.slots[i].displayName = QStringLiteral("位置 %1").arg(i + 1);
    return folder;
}

// Nine slots are named so that the subtitle test can tell the demo text from a count: the card
// must not say 已设置 9 个图标.
QuilloModel demoFolder()
{
    QuilloModel folder = folderNamed(QStringLiteral("演示文件夹"), 9);
    folder.isDemo = true;
    return folder;
}

// value() gives a default card for a row that is not there, so a missing card fails the comparison
// instead of ending the run.
HomeCard cardAt(const HomeModel& home, int row)
{
    return home.cards().value(row);
}

// Deletes what deleteLater() scheduled.
void flushDeletions()
{
    // Deferred deletions normally wait for the event loop, which these tests do not run; the null
    // receiver means the pending deletions of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The texts a card's preview draws, laid out as the card shows it.
QStringList previewTexts(const ContentTree& preview)
{
    // 158 by 158 is the size the home screen gives a card's preview. The texts come in the order
    // the layout lists its items, so callers can compare whole lists.
    QStringList texts;
    const ContentLayout layout(preview.node, {158, 158}, Content::Environment{});
    for (const ContentLayout::Item& item : layout.items())
        if (item.kind == ContentLayout::Item::Kind::text)
            texts.append(item.text);
    return texts;
}

} // namespace

// Tests make their FolderStore and HomeModel as locals, in that order, so the model goes before
// the store and both go before the members here that they use.
class HomeModelTest : public WithTestEnvironment {
protected:
    TestDesktop desktop;
    SharedStore sharedStore;
    AppStoreApplicationSearch appStore;
    // Writes the file directly, past any FolderStore already made. A failed ASSERT returns from
    // this helper only, and the test goes on.
    void store(const QList<QuilloModel>& folders) { ASSERT_TRUE(FoldersFileWriter(sharedStore).save(folders)); }
    [[nodiscard]] QString foldersPath() const
    {
        return environment.sharedContainer() + QStringLiteral("/folders.json");
    }
};

// The folder is given as a function so that it is built when the test runs, not when the table of
// rows is registered. Lambdas fit because they capture nothing.
struct Subtitle {
    const char* name;
    QuilloModel (*folder)();
    const char* subtitle;
};

// Shows a row by its name in googletest's output instead of as raw bytes. The other row types
// below do the same.
void PrintTo(const Subtitle& row, std::ostream* out)
{
    *out << row.name;
}

class HomeCardSubtitleTest : public HomeModelTest, public ::testing::WithParamInterface<Subtitle> {};

TEST_P(HomeCardSubtitleTest, SaysWhatTheFolderHolds)
{
    const QuilloModel folder = GetParam().folder();
    store({folder});
    FolderStore folders(sharedStore);
    const HomeModel home(desktop.services(folders, appStore));

    ASSERT_EQ(home.cards().size(), 1);
    const HomeCard card = cardAt(home, 0);
    EXPECT_EQ(card.subtitle, QString::fromUtf8(GetParam().subtitle));
    EXPECT_EQ(card.name, folder.name);
    EXPECT_EQ(card.accessibilityLabel, QStringLiteral("编辑文件夹，") + folder.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, HomeCardSubtitleTest,
    ::testing::Values(Subtitle{"demo", &demoFolder, "示例 · 点此编辑成自己的文件夹"},
                      Subtitle{"none", [] { return folderNamed(QStringLiteral("空的")); }, "已设置 0 个图标"},
                      Subtitle{"three", [] { return folderNamed(QStringLiteral("常用"), 3); }, "已设置 3 个图标"},
                      // Only a name makes a slot count; a stray value under no kind does not.
                      Subtitle{"stray-value",
                               [] {
                                   QuilloModel folder = folderNamed(QStringLiteral("常用"), 2);
                                   folder.slots[5].launchValue = QStringLiteral("weixin://");
                                   return folder;
                               },
                               "已设置 2 个图标"}),
    [](const auto& row) {
        // googletest takes only letters, digits and underscores in test names, so "stray-value"
        // becomes "stray_value".
        std::string name = row.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// `texts` lists what the preview must draw, in slot order; an empty list means no text at all.
struct Preview {
    const char* name;
    bool showNames;
    FolderLayout small;
    QStringList texts;
};

void PrintTo(const Preview& row, std::ostream* out)
{
    *out << row.name;
}

class HomeCardPreviewTest : public HomeModelTest, public ::testing::WithParamInterface<Preview> {};

// The preview is the small widget: its layout's slots, named only when the
// folder shows names.
TEST_P(HomeCardPreviewTest, DrawsTheSmallWidget)
{
    // Five named slots are fewer than a 3×3 grid holds and more than a 2×2 grid holds. The first
    // therefore shows five names and four times 未命名, and the second stops after 位置 4.
    QuilloModel folder = folderNamed(QStringLiteral("常用"), 5);
    folder.showNames = GetParam().showNames;
    folder.setLayout(GetParam().small, FolderWidgetSize::small);
    store({folder});
    FolderStore folders(sharedStore);
    const HomeModel home(desktop.services(folders, appStore));

    const ContentTree preview = cardAt(home, 0).preview;
    EXPECT_EQ(previewTexts(preview), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, HomeCardPreviewTest,
    ::testing::Values(Preview{"names_3x3",
                              true,
                              FolderLayout::grid3x3,
                              {"位置 1", "位置 2", "位置 3", "位置 4", "位置 5", "未命名", "未命名", "未命名",
                               "未命名"}},
                      Preview{"names_2x2", true, FolderLayout::grid2x2, {"位置 1", "位置 2", "位置 3", "位置 4"}},
                      Preview{"no_names", false, FolderLayout::grid3x3, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(HomeModelTest, ThePreviewKeepsTheWidgetMargin)
{
    QuilloModel folder = folderNamed(QStringLiteral("常用"), 9);
    folder.widgetMargin = 20;
    store({folder});
    FolderStore folders(sharedStore);
    const HomeModel home(desktop.services(folders, appStore));

    const ContentLayout layout(cardAt(home, 0).preview.node, {158, 158}, Content::Environment{});
    // With no items the loop below would pass without checking anything.
    ASSERT_FALSE(layout.items().isEmpty());
    // A margin of 20 on each side of 158 leaves a square of 118, from 20 to 138. The half unit
    // added below allows for rounding in the layout.
    const QRectF inside(20, 20, 158 - 40, 158 - 40);
    for (const ContentLayout::Item& item : layout.items())
        EXPECT_TRUE(inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(item.rect))
            << item.rect.x() << "," << item.rect.y() << " " << item.rect.width() << "×" << item.rect.height();
}

TEST_F(HomeModelTest, CardsFollowTheStore)
{
    store({folderNamed(QStringLiteral("甲"))});
    FolderStore folders(sharedStore);
    const HomeModel home(desktop.services(folders, appStore));
    QSignalSpy changed(&home, &HomeModel::cardsChanged);

    // A copy of the stored folder, so saving it replaces the folder in row 0, while the newly made
    // 丙 is added after it as row 1.
    QuilloModel edited = folders.folders().first();
    edited.name = QStringLiteral("乙");
    edited.slots[0].displayName = QStringLiteral("微信");
    ASSERT_TRUE(folders.save(edited));
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("丙"), 3)));

    // Two saves took place, but how many signals they cause is left open; at least one must come.
    EXPECT_GE(changed.size(), 1);
    ASSERT_EQ(home.cards().size(), 2);
    EXPECT_EQ(cardAt(home, 0).name, QStringLiteral("乙"));
    EXPECT_EQ(cardAt(home, 0).subtitle, QStringLiteral("已设置 1 个图标"));
    EXPECT_EQ(cardAt(home, 1).name, QStringLiteral("丙"));

    // With row 0 gone, 丙 moves up from row 1.
    const QuilloModel first = folders.folders().first();
    ASSERT_TRUE(folders.deleteFolder(first));
    ASSERT_EQ(home.cards().size(), 1);
    EXPECT_EQ(cardAt(home, 0).name, QStringLiteral("丙"));
}

// Becoming active reads the file again; the same folders keep the cards the
// screen shows, so that it does not make them all anew.
TEST_F(HomeModelTest, TheSameFoldersReadAgainKeepTheCards)
{
    store({folderNamed(QStringLiteral("甲")), folderNamed(QStringLiteral("乙"), 2)});
    FolderStore folders(sharedStore);
    const HomeModel home(desktop.services(folders, appStore));
    QSignalSpy changed(&home, &HomeModel::cardsChanged);

    folders.reload();
    EXPECT_EQ(changed.size(), 0);

    // The file changes without the store knowing, so it is the reload that brings 丙 in, with
    // exactly one signal for the whole new list.
    store({folderNamed(QStringLiteral("丙"))});
    folders.reload();
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(home.cards().size(), 1);
    EXPECT_EQ(cardAt(home, 0).name, QStringLiteral("丙"));
}

// Follows a new folder from request to cancel: the request and the editor appear together and go
// together, and neither the store nor the disk sees the folder.
TEST_F(HomeModelTest, ANewFolderOpensInTheEditorAndCancellingStoresNothing)
{
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));
    QSignalSpy requested(&home, &HomeModel::editorRequestChanged);
    EXPECT_FALSE(home.editorRequest());
    EXPECT_EQ(home.folderEditor(), nullptr);

    home.newFolder();

    ASSERT_TRUE(home.editorRequest());
    EXPECT_EQ(requested.size(), 1);
    EXPECT_EQ(home.editorRequest()->folder.name, QStringLiteral("新文件夹"));
    EXPECT_TRUE(home.editorRequest()->isNew);
    // 36 slots are enough for the 6 × 6 grid, the layout a new folder has on the large widget.
    EXPECT_EQ(home.editorRequest()->folder.slots.size(), 36);
    // A QPointer becomes null when its object is deleted, which is how the end of the test sees
    // that the editor is really gone.
    const QPointer<FolderEditorModel> editor = home.folderEditor();
    ASSERT_NE(editor, nullptr);
    // Reads the editor by property name, as QML does, and expects the same object as the C++
    // getter gives.
    EXPECT_EQ(home.property("folderEditor").value<QObject*>(), editor.data());
    // -1 stands for no selected slot.
    EXPECT_EQ(editor->selectedSlotIndex(), -1);
    EXPECT_TRUE(folders.folders().isEmpty());

    editor->cancel();

    EXPECT_FALSE(home.editorRequest());
    EXPECT_EQ(home.folderEditor(), nullptr);
    // One signal for opening and one for closing.
    EXPECT_EQ(requested.size(), 2);
    // Cancelling takes the editor out of the model at once but leaves the object to a deferred
    // deletion, so this has to run before the pointer can be null.
    flushDeletions();
    EXPECT_EQ(editor, nullptr);
    EXPECT_TRUE(folders.folders().isEmpty());
    EXPECT_TRUE(home.cards().isEmpty());
    // Not even an empty folders file may be left behind by a cancelled edit.
    EXPECT_FALSE(QFileInfo::exists(foldersPath()));
}

TEST_F(HomeModelTest, OpeningACardEditsACopyUntilItIsSaved)
{
    store({folderNamed(QStringLiteral("甲")), folderNamed(QStringLiteral("乙"), 2)});
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));

    home.openFolder(1);

    ASSERT_TRUE(home.editorRequest());
    EXPECT_FALSE(home.editorRequest()->isNew);
    EXPECT_EQ(home.editorRequest()->folder, folders.folders()[1]);
    FolderEditorModel* editor = home.folderEditor();
    ASSERT_NE(editor, nullptr);

    // The new name lives in the editor's copy: the store and the card keep 乙 until save().
    editor->setName(QStringLiteral("丙"));
    EXPECT_TRUE(editor->hasUnsavedChanges());
    EXPECT_EQ(folders.folders()[1].name, QStringLiteral("乙"));
    EXPECT_EQ(cardAt(home, 1).name, QStringLiteral("乙"));

    editor->save();

    // Saving closes the request by itself, and the folder keeps its row and its two configured
    // slots.
    EXPECT_FALSE(home.editorRequest());
    EXPECT_EQ(folders.folders()[1].name, QStringLiteral("丙"));
    EXPECT_EQ(cardAt(home, 1).name, QStringLiteral("丙"));
    EXPECT_EQ(cardAt(home, 1).subtitle, QStringLiteral("已设置 2 个图标"));
}

TEST_F(HomeModelTest, OnlyOneEditorIsOpenAtATime)
{
    store({folderNamed(QStringLiteral("甲"))});
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));

    home.openFolder(0);
    FolderEditorModel* first = home.folderEditor();
    // The id tells requests apart, so an equal id further down means the request was not replaced
    // by another that looks the same.
    const QUuid opened = home.editorRequest()->id();
    // Both calls come while the first editor is open and must be ignored, even the one for the
    // same card.
    home.newFolder();
    home.openFolder(0);

    EXPECT_EQ(home.folderEditor(), first);
    EXPECT_EQ(home.editorRequest()->id(), opened);
    EXPECT_FALSE(home.editorRequest()->isNew);

    // `first` can still be used after cancel(), because the object waits for a deferred deletion
    // and nothing here lets that run before the signal below is emitted.
    first->cancel();
    home.newFolder();
    ASSERT_TRUE(home.editorRequest());
    EXPECT_TRUE(home.editorRequest()->isNew);
    EXPECT_NE(home.editorRequest()->id(), opened);

    // The closed editor, not yet deleted, no longer speaks for the sheet.
    Q_EMIT first->dismissRequested();
    EXPECT_TRUE(home.editorRequest());
    EXPECT_NE(home.folderEditor(), nullptr);
}

TEST_F(HomeModelTest, OpeningARowThatIsNotThereDoesNothing)
{
    store({folderNamed(QStringLiteral("甲"))});
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));

    // With one folder only row 0 exists: -1 lies before it, 1 just past the end and 7 well beyond.
    for (int row : {-1, 1, 7}) {
        home.openFolder(row);
        EXPECT_FALSE(home.editorRequest()) << row;
    }
}

TEST_F(HomeModelTest, TheWarningFollowsTheSharedSpaceAtEachRefresh)
{
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));
    QSignalSpy changed(&home, &HomeModel::sharedSpaceWarningChanged);
    EXPECT_FALSE(home.showsSharedSpaceWarning());

    // An empty list takes the shared group away from the app; the name written further down gives
    // it back.
    environment.writeGroups({});
    EXPECT_FALSE(home.showsSharedSpaceWarning()); // read when the screen is drawn again
    home.refresh();
    EXPECT_TRUE(home.showsSharedSpaceWarning());
    EXPECT_EQ(changed.size(), 1);
    // The signal marks a change, not a refresh: a second refresh with the same answer adds none.
    // The count goes 1, 1, then 2 once the group is back.
    home.refresh();
    EXPECT_EQ(changed.size(), 1);

    environment.writeGroups({QStringLiteral("group.com.tovren.quillo")});
    home.refresh();
    EXPECT_FALSE(home.showsSharedSpaceWarning());
    EXPECT_EQ(changed.size(), 2);
}

// No refresh() is called here: the model reads the groups when it is made and again when the
// store's folders change.
TEST_F(HomeModelTest, TheWarningIsReadAgainWhenTheFoldersChange)
{
    environment.writeGroups({});
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));
    EXPECT_TRUE(home.showsSharedSpaceWarning());

    // Without the group the folders live in the private fallback, and the
    // home screen keeps working.
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("甲"))));
    EXPECT_TRUE(home.showsSharedSpaceWarning());
    EXPECT_EQ(home.cards().size(), 1);

    environment.writeGroups({QStringLiteral("group.com.tovren.quillo")});
    folders.reload();
    EXPECT_FALSE(home.showsSharedSpaceWarning());
}

// A save that had to keep the file it replaced (one the app had not read)
// says so once, with where the copy is, until the person dismisses it.
TEST_F(HomeModelTest, AKeptCopyIsToldOnceUntilDismissed)
{
    // The notice shortens the home directory to "~", so HOME must point at the test's root for the
    // expected path below to hold.
    qputenv("HOME", QFile::encodeName(environment.root()));
    store({folderNamed(QStringLiteral("甲"))});
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));
    const QSignalSpy changed(&home, &HomeModel::keptCopyChanged);

    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("乙")))); // the version it read: nothing kept
    EXPECT_FALSE(home.showsKeptCopyNotice());
    EXPECT_TRUE(home.keptCopyPath().isEmpty());

    // Someone else's write, which this store has not read. The next save would lose it, so the
    // replaced file must be kept as a copy.
    store({folderNamed(QStringLiteral("别人写的"))});
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("丙"))));
    EXPECT_TRUE(home.showsKeptCopyNotice());
    EXPECT_EQ(changed.size(), 1);
    const QString shown = home.keptCopyPath();
    const QString directory = QStringLiteral("~/XDG_DATA_HOME/quillo/group-containers/group.com.tovren.quillo/");
    EXPECT_TRUE(shown.startsWith(directory + QStringLiteral("folders.json.replaced-"))) << shown.toStdString();
    // Dropping the "~" and putting the root in front gives the real path again, which proves that
    // the copy exists where the notice says.
    EXPECT_TRUE(QFileInfo::exists(environment.root() + shown.mid(1)));

    // An ordinary save after that leaves the notice and its path as they are, without another
    // signal.
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("丁"))));
    EXPECT_EQ(home.keptCopyPath(), shown);
    EXPECT_EQ(changed.size(), 1);

    home.dismissKeptCopyNotice();
    EXPECT_FALSE(home.showsKeptCopyNotice());
    EXPECT_TRUE(home.keptCopyPath().isEmpty());
    EXPECT_EQ(changed.size(), 2);

    // Once dismissed, the notice stays away through a save that has nothing to keep.
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("戊"))));
    EXPECT_FALSE(home.showsKeptCopyNotice());
    EXPECT_EQ(changed.size(), 2);
}

struct ShownPath {
    const char* name;
    const char* path;
    const char* home;
    const char* shown;
};

void PrintTo(const ShownPath& row, std::ostream* out)
{
    *out << row.name;
}

// shownPath() works on the two strings it is given, so no test environment is needed.
class KeptCopyPathTest : public ::testing::TestWithParam<ShownPath> {};

TEST_P(KeptCopyPathTest, ShowsTheHomeDirectoryAsTilde)
{
    EXPECT_EQ(KeptCopyNotice::shownPath(QString::fromUtf8(GetParam().path), QString::fromUtf8(GetParam().home)),
              QString::fromUtf8(GetParam().shown));
}

// The home directory must match whole path parts: /home/anna/x begins with the text /home/ann but
// lies outside it and stays as it is. A slash at the end of the home path makes no difference, and
// neither "/" nor an empty home shortens anything.
INSTANTIATE_TEST_SUITE_P(
    Paths, KeptCopyPathTest,
    ::testing::Values(ShownPath{"under_home", "/home/ann/.local/share/x", "/home/ann", "~/.local/share/x"},
                      ShownPath{"home_with_a_slash", "/home/ann/x", "/home/ann/", "~/x"},
                      ShownPath{"home_itself", "/home/ann", "/home/ann", "~"},
                      ShownPath{"a_longer_name", "/home/anna/x", "/home/ann", "/home/anna/x"},
                      ShownPath{"elsewhere", "/srv/quillo/x", "/home/ann", "/srv/quillo/x"},
                      ShownPath{"root_as_home", "/x", "/", "/x"}, ShownPath{"no_home", "/x", "", "/x"},
                      ShownPath{"chinese", "/home/安/文件夹/x", "/home/安", "~/文件夹/x"}),
    [](const auto& row) { return std::string(row.param.name); });

// `imports` is both the expected return value and whether the backups screen opens.
struct ImportLink {
    const char* name;
    const char* text;
    bool imports;
};

void PrintTo(const ImportLink& row, std::ostream* out)
{
    *out << row.name;
}

class HomeImportLinkTest : public HomeModelTest, public ::testing::WithParamInterface<ImportLink> {};

// Opened or dropped: a .quillo file opens the backups screen, which asks
// (here it says the file is missing); nothing else is taken.
TEST_P(HomeImportLinkTest, TakesOnlyExportFiles)
{
    FolderStore folders(sharedStore);
    HomeModel home(desktop.services(folders, appStore));

    EXPECT_EQ(home.importLink(QString::fromUtf8(GetParam().text)), GetParam().imports);
    EXPECT_EQ(home.backups() != nullptr, GetParam().imports);
    if (home.backups()) {
        EXPECT_EQ(home.backups()->noticeMessage(), FolderExportFile::message(FolderExportFile::Failure::notReadable));
    }
}

// The suffix is matched without regard to case, and a file URL is taken as well as a plain path.
// The right suffix is not enough, though: a relative path and a web address are refused.
INSTANTIATE_TEST_SUITE_P(Home, HomeImportLinkTest,
                         ::testing::Values(ImportLink{"path", "/nonexistent/工作.quillo", true},
                                           ImportLink{"fileURL", "file:///nonexistent/%E5%AE%B6.QUILLO", true},
                                           ImportLink{"relative", "工作.quillo", false},
                                           ImportLink{"otherSuffix", "/nonexistent/a.json", false},
                                           ImportLink{"web", "https://example.com/a.quillo", false}),
                         [](const auto& row) { return std::string(row.param.name); });
