/*
 * Checks FolderStore, an in-memory list of folders kept in step with folders.json and an Icons
 * directory, against real files in a test environment. The usual path is to write a file with
 * FoldersFileWriter, build a FolderStore that reads it, change something through that store, and
 * compare the list in memory, the file, the icons and the signals. Order matters: a file written
 * before the FolderStore is built counts as read by it, one written afterwards as somebody else's.
 * The clock is fixed, so stamped dates and the names of kept copies can be spelled out.
 * Parameterised suites cover icon clean-up, failing writes and unread file versions.
 */
#include "CanonicalUuid.h"
#include "Clock.h"
#include "FolderStore.h"
#include "FoldersFileWriter.h"
#include "SharedStore.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <optional>

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to sit in the global
// namespace beside QString; inside the unnamed namespace below it would not be found.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The full size comes first and the content is cut at 60 bytes, so a folders file of several
// thousand bytes prints as its size, its beginning and an ellipsis, and does not flood the failure
// message.
static void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.size() << " bytes \"" << bytes.left(60).toStdString() << (bytes.size() > 60 ? "…" : "") << '"';
}

namespace {

// Deliberately not the same moment as now, so a date stamped by a save can be told from one the
// test supplied.
const QDateTime created(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
// Fed to the fixed clock. Copies of folders.json get this moment in their names, as
// 20260504T090000Z, so changing it means changing those literals too.
const QDateTime now(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);

// A folder whose first slots use these icon files.
QuilloModel folderWith(const QString& name, const QStringList& icons = {})
{
    // The loop below indexes the slots without a check, so a caller must not pass more icons than
    // a blank folder has slots.
    QuilloModel folder = QuilloModel::blank(name);
    // Both dates start at created; an updatedAt equal to now can then only come from a save.
    folder.createdAt = folder.updatedAt = created;
    for (int i = 0; i < icons.size(); ++i)
        folder.slots[i].iconFileName = icons[i];
    return folder;
}

QuilloModel withIcons(QuilloModel folder, const QStringList& icons)
{
    // Every slot is emptied first, so the icons passed are the complete new set: an empty list
    // gives a folder without slot icons. The folder is a copy that keeps its id, so saving the
    // result replaces the stored one.
    for (SlotConfig& slot : folder.slots)
        slot.iconFileName.reset();
    for (int i = 0; i < icons.size(); ++i)
        folder.slots[i].iconFileName = icons[i];
    return folder;
}

// Keeps the order of the folders, so comparing names also checks positions.
QStringList names(const QList<QuilloModel>& folders)
{
    QStringList result;
    for (const QuilloModel& folder : folders)
        result.append(folder.name);
    return result;
}

// The rest is appended as it stands after the id; passing "/3" gives a link to the slot with index
// 3.
QString configureLink(const QUuid& id, const QString& rest = {})
{
    return QStringLiteral("quillo://configure/") + CanonicalUuid::toString(id) + rest;
}

} // namespace

// The base class is constructed before sharedStore, so the environment is in place by the time the
// store exists. The parameterised suites derive from this fixture to get the same helpers.
class FolderStoreTest : public WithTestEnvironment {
protected:
    [[nodiscard]] QString storage() const { return environment.sharedContainer(); }
    [[nodiscard]] QString foldersPath() const { return storage() + QStringLiteral("/folders.json"); }
    [[nodiscard]] QString iconPath(const QString& name) const { return storage() + QStringLiteral("/Icons/") + name; }
    void writeIcons(const QStringList& icons) const
    {
        for (const QString& name : icons)
            writeFile(iconPath(name), "png");
    }
    // Writes the file behind the back of any FolderStore already built, which several tests rely
    // on. The assertion only returns from this helper: on failure the test is marked as failed,
    // but its body runs on.
    void store(const QList<QuilloModel>& folders) { ASSERT_TRUE(FoldersFileWriter(sharedStore).save(folders)); }
    // Goes to the file, not to a FolderStore's list, so comparing the two shows that memory and
    // disk agree.
    QList<QuilloModel> stored() { return sharedStore.loadFolders(); }

    // Built without a path, unlike the store on a directory of its own further down, so its
    // directory comes from the environment and can be made to vanish in the middle of a test.
    SharedStore sharedStore{Clock::fixed(now)};
};

TEST_F(FolderStoreTest, StartsWithTheFoldersOfTheFile)
{
    const QList<QuilloModel> folders{folderWith(QStringLiteral("甲")), folderWith(QStringLiteral("乙"))};
    store(folders);
    const FolderStore folderStore(sharedStore);
    EXPECT_EQ(folderStore.folders(), folders);
    EXPECT_FALSE(folderStore.configureRequest());
}

TEST_F(FolderStoreTest, StartsEmptyWithoutFileAndWritesNothing)
{
    const FolderStore folderStore(sharedStore);
    EXPECT_TRUE(folderStore.folders().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(foldersPath()));
}

TEST_F(FolderStoreTest, FolderByIdAnswersFromMemory)
{
    QuilloModel folder = folderWith(QStringLiteral("旧名"));
    store({folder});
    const FolderStore folderStore(sharedStore);
    // Only the file gets the new name. The old name in the answer proves that a lookup by id does
    // not go back to disk.
    folder.name = QStringLiteral("新名");
    store({folder});
    EXPECT_EQ(folderStore.folder(folder.id)->name, QStringLiteral("旧名"));
    EXPECT_FALSE(folderStore.folder(QUuid::createUuid()));
}

TEST_F(FolderStoreTest, SaveTrimsTheName)
{
    struct Row {
        const char* name;
        QString input;
        QString expected;
    };
    // Trimming covers Unicode white space such as U+3000 as well as ASCII, but only at the two
    // ends: the double space inside the last name survives.
    const Row rows[] = {
        {"spaces", QStringLiteral("  工作 "), QStringLiteral("工作")},
        {"line breaks and tabs", QStringLiteral("\n\t工作\r\n"), QStringLiteral("工作")},
        {"ideographic spaces", QStringLiteral("\u3000工作\u3000"), QStringLiteral("工作")},
        {"inner spaces kept", QStringLiteral(" 工  作 "), QStringLiteral("工  作")},
    };
    // One store serves all rows. Each row's folder has an id of its own, so the list grows and the
    // lookup by id still finds the right one.
    FolderStore folderStore(sharedStore);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QuilloModel folder = folderWith(row.input);
        ASSERT_TRUE(folderStore.save(folder));
        EXPECT_EQ(folderStore.folder(folder.id)->name, row.expected);
        EXPECT_EQ(sharedStore.folder(folder.id)->name, row.expected);
    }
}

TEST_F(FolderStoreTest, SaveRefusesABlankName)
{
    const QuilloModel existing = folderWith(QStringLiteral("甲"));
    store({existing});
    // The raw bytes are kept, so the check at the end also catches a rewrite that decodes to the
    // same folders.
    const QByteArray before = readFileBytes(foldersPath());
    FolderStore folderStore(sharedStore);
    const QSignalSpy changes(&folderStore, &FolderStore::foldersChanged);

    for (const QString& name :
         {QString(), QStringLiteral("   "), QStringLiteral(" \n\t\r "), QStringLiteral("\u3000")}) {
        SCOPED_TRACE(name.toStdString());
        // Each blank name is tried twice, as a rename of a stored folder and as a new folder,
        // since save treats the two differently once the name is accepted.
        QuilloModel renamed = existing;
        renamed.name = name;
        EXPECT_FALSE(folderStore.save(renamed));
        EXPECT_FALSE(folderStore.save(folderWith(name)));
    }
    EXPECT_EQ(folderStore.folders(), QList<QuilloModel>{existing});
    EXPECT_EQ(readFileBytes(foldersPath()), before);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(FolderStoreTest, SaveAppendsNewFoldersAndReplacesInPlace)
{
    QuilloModel a = folderWith(QStringLiteral("甲"));
    const QuilloModel b = folderWith(QStringLiteral("乙"));
    store({a, b});
    FolderStore folderStore(sharedStore);
    const QSignalSpy changes(&folderStore, &FolderStore::foldersChanged);

    ASSERT_TRUE(folderStore.save(folderWith(QStringLiteral("丙"))));
    // The edited folder is saved after the new one was appended, yet must stay at the front: a
    // match by id keeps its place, and only an unknown id goes to the end.
    a.name = QStringLiteral("甲（改）");
    ASSERT_TRUE(folderStore.save(a));

    const QStringList expected{QStringLiteral("甲（改）"), QStringLiteral("乙"), QStringLiteral("丙")};
    EXPECT_EQ(names(folderStore.folders()), expected);
    EXPECT_EQ(stored(), folderStore.folders());
    // One signal for each successful save, whether it appended or replaced.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(FolderStoreTest, SaveStampsUpdatedAtAndKeepsCreatedAtAndDemoFlag)
{
    QuilloModel folder = folderWith(QStringLiteral("甲"));
    folder.isDemo = true;
    FolderStore folderStore(sharedStore);
    ASSERT_TRUE(folderStore.save(folder));

    // Everything but updatedAt must come back as given; createdAt in particular stays at created
    // and does not move to now.
    QuilloModel expected = folder;
    expected.updatedAt = now;
    EXPECT_EQ(folderStore.folders(), QList<QuilloModel>{expected});
    EXPECT_EQ(stored(), QList<QuilloModel>{expected});
}

TEST_F(FolderStoreTest, SaveNormalisesTheSlots)
{
    struct Row {
        const char* name;
        int given;
        int expected;
    };
    // The slot count is brought into the range 36 to 64: 3 slots are filled up to 36, 70 are cut
    // to 64, and 50 lie within the range and are left alone.
    const Row rows[] = {{"too few", 3, 36}, {"more than fit", 70, 64}, {"hidden by the layouts", 50, 50}};
    FolderStore folderStore(sharedStore);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QuilloModel folder = folderWith(QStringLiteral("甲"));
        folder.slots.clear();
        for (int i = 0; i < row.given; ++i)
            folder.slots.append(SlotConfig::blank());
        ASSERT_TRUE(folderStore.save(folder));
        EXPECT_EQ(folderStore.folder(folder.id)->slots.size(), row.expected);
        EXPECT_EQ(sharedStore.folder(folder.id)->slots.size(), row.expected);
    }
}

// With an id twice in the file (edited by hand), only the first is the
// stored version: it is replaced, and only its icons are candidates.
TEST_F(FolderStoreTest, SaveReplacesTheFirstFolderWithTheId)
{
    const QuilloModel first = folderWith(QStringLiteral("一"), {QStringLiteral("a.png")});
    QuilloModel second = folderWith(QStringLiteral("二"), {QStringLiteral("b.png")});
    second.id = first.id;
    store({first, second});
    writeIcons({QStringLiteral("a.png"), QStringLiteral("b.png")});
    FolderStore folderStore(sharedStore);

    // The edited folder uses no icon, so a.png has no user left, while b.png is still used by the
    // second folder and must stay.
    QuilloModel edited = withIcons(first, {});
    edited.name = QStringLiteral("新");
    ASSERT_TRUE(folderStore.save(edited));
    EXPECT_EQ(names(folderStore.folders()), (QStringList{QStringLiteral("新"), QStringLiteral("二")}));
    EXPECT_FALSE(QFileInfo::exists(iconPath(QStringLiteral("a.png"))));
    EXPECT_TRUE(QFileInfo::exists(iconPath(QStringLiteral("b.png"))));
}

// Which icon files a save removes: those the stored version used and no
// folder of the new list uses.
struct IconCase {
    // Also becomes the suffix of the GoogleTest name, so it must be unique within the suite and
    // free of spaces and punctuation. The same holds for the names in the other parameter structs.
    const char* name;
    std::optional<QStringList> storedIcons; // nothing: the folder is new
    QStringList newIcons;
    QStringList otherIcons; // used by another folder
    QStringList deleted;
    // Without this, GoogleTest would describe the parameter by dumping the raw bytes of the
    // struct.
    friend void PrintTo(const IconCase& row, std::ostream* out) { *out << row.name; }
};

class FolderStoreIconTest : public FolderStoreTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(FolderStoreIconTest, SaveDeletesIconsNoFolderUsesAnyMore)
{
    const IconCase& row = GetParam();
    // For a new folder this yields one without icons; it is built all the same but left out of the
    // file below, so the save meets an unknown id.
    QuilloModel folder = folderWith(QStringLiteral("甲"), row.storedIcons.value_or(QStringList()));
    const QuilloModel other = folderWith(QStringLiteral("乙"), row.otherIcons);
    store(row.storedIcons ? QList<QuilloModel>{other, folder} : QList<QuilloModel>{other});
    // A name may occur more than once here, as b.png does when it is both stored and new. That
    // only means it is written and checked twice.
    const QStringList all = row.storedIcons.value_or(QStringList()) + row.newIcons + row.otherIcons;
    writeIcons(all);

    FolderStore folderStore(sharedStore);
    ASSERT_TRUE(folderStore.save(withIcons(folder, row.newIcons)));
    // Checks both directions: a listed icon must be gone and every other one must still be there,
    // so deleting too much fails as surely as deleting too little.
    for (const QString& name : all)
        EXPECT_EQ(QFileInfo::exists(iconPath(name)), !row.deleted.contains(name)) << name.toStdString();
}

// An icon goes when it is in the stored set and in neither the new set nor another folder. Stored
// a and b, new b and c: a.png goes if nobody else uses it and stays if the other folder does.
// Comparing slot by slot would be wrong, as the case with swapped icons shows.
INSTANTIATE_TEST_SUITE_P(Cases, FolderStoreIconTest,
                         ::testing::Values(IconCase{"ReplacedIconStillUsedElsewhere",
                                                    QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")},
                                                    {QStringLiteral("b.png"), QStringLiteral("c.png")},
                                                    {QStringLiteral("a.png")},
                                                    {}},
                                           IconCase{"ReplacedIconUsedNowhere",
                                                    QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")},
                                                    {QStringLiteral("b.png"), QStringLiteral("c.png")},
                                                    {},
                                                    {QStringLiteral("a.png")}},
                                           IconCase{"NewFolder", std::nullopt, {QStringLiteral("c.png")}, {}, {}},
                                           IconCase{"IconsMovedBetweenSlots",
                                                    QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")},
                                                    {QStringLiteral("b.png"), QStringLiteral("a.png")},
                                                    {},
                                                    {}},
                                           IconCase{"AllIconsRemoved",
                                                    QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")},
                                                    {},
                                                    {QStringLiteral("b.png")},
                                                    {QStringLiteral("a.png")}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FolderStoreTest, DeleteRemovesTheFolderAndTheIconsOnlyItUsed)
{
    // Both folders use b.png, so deleting the first one frees only a.png.
    const QuilloModel gone = folderWith(QStringLiteral("甲"), {QStringLiteral("a.png"), QStringLiteral("b.png")});
    const QuilloModel kept = folderWith(QStringLiteral("乙"), {QStringLiteral("b.png")});
    store({gone, kept});
    writeIcons({QStringLiteral("a.png"), QStringLiteral("b.png")});
    FolderStore folderStore(sharedStore);
    const QSignalSpy changes(&folderStore, &FolderStore::foldersChanged);

    // Given as the store's own element, as screens do.
    ASSERT_TRUE(folderStore.deleteFolder(folderStore.folders().first()));
    EXPECT_EQ(folderStore.folders(), QList<QuilloModel>{kept});
    EXPECT_EQ(stored(), QList<QuilloModel>{kept});
    EXPECT_FALSE(QFileInfo::exists(iconPath(QStringLiteral("a.png"))));
    EXPECT_TRUE(QFileInfo::exists(iconPath(QStringLiteral("b.png"))));
    EXPECT_EQ(changes.count(), 1);
}

// A store on a directory of its own keeps its icons there: it imports into
// it and deletes from it, never from the storage directory of the bundle,
// where a file of the same name stays.
TEST_F(FolderStoreTest, AStoreOnItsOwnDirectoryImportsAndDeletesItsIconsThere)
{
    // Declared before the stores, so it is destroyed after them and the directory outlives its
    // users.
    const QTemporaryDir own;
    SharedStore ownStore(own.path(), Clock::fixed(now));
    FolderStore folderStore(ownStore);
    QuilloModel folder = folderWith(QStringLiteral("甲"));
    // Importing writes the icon file and returns its name but does not touch the folder; the name
    // has to be put into the slot and saved before the folder uses it.
    const auto imported = folderStore.importIcon(oneBitPalettePng(QSize(8, 8), Qt::red), folder.id, folder.slots[0].id);
    ASSERT_TRUE(imported);
    const QString ownIcon = own.path() + QStringLiteral("/Icons/") + *imported;
    EXPECT_TRUE(QFileInfo::exists(ownIcon));
    EXPECT_FALSE(QFileInfo::exists(iconPath(*imported)));
    folder.slots[0].iconFileName = *imported;
    ASSERT_TRUE(folderStore.save(folder));
    // Puts a file of the same name into the bundle's storage, only after the check that the import
    // left none there. A delete in the wrong directory would now remove this one.
    writeIcons({*imported});

    ASSERT_TRUE(folderStore.deleteFolder(folder));

    EXPECT_FALSE(QFileInfo::exists(ownIcon));
    EXPECT_TRUE(QFileInfo::exists(iconPath(*imported)));
    // The folders file, too, was written only to the store's own directory.
    EXPECT_FALSE(QFileInfo::exists(foldersPath()));
}

// An icon that cannot be removed (here a directory with content) stays on
// disk; the others still go and the save succeeds.
TEST_F(FolderStoreTest, IconsThatCannotBeDeletedAreSkipped)
{
    const QuilloModel folder = folderWith(QStringLiteral("甲"), {QStringLiteral("stuck.png"), QStringLiteral("a.png")});
    store({folder});
    // The first name makes stuck.png a directory with a file in it, which cannot be removed as a
    // plain file can.
    writeIcons({QStringLiteral("stuck.png/inside"), QStringLiteral("a.png")});
    FolderStore folderStore(sharedStore);

    EXPECT_TRUE(folderStore.save(withIcons(folder, {})));
    EXPECT_TRUE(QFileInfo::exists(iconPath(QStringLiteral("stuck.png"))));
    EXPECT_FALSE(QFileInfo::exists(iconPath(QStringLiteral("a.png"))));
}

// Names from a hand-edited file that point outside the icon directory are
// never followed, not even to the folders file just written.
TEST_F(FolderStoreTest, DeleteNeverFollowsIconNamesOutOfTheIconDirectory)
{
    const QString outside = environment.root() + QStringLiteral("/outside.txt");
    writeFile(outside, "keep me");
    // Four ways out: a sibling of the icon directory, its parent, a long climb, and an absolute
    // path.
    const QStringList unsafe{QStringLiteral("../folders.json"), QStringLiteral(".."),
                             QStringLiteral("../../../../../outside.txt"), outside};
    const QuilloModel gone = folderWith(QStringLiteral("甲"), unsafe);
    const QuilloModel kept = folderWith(QStringLiteral("乙"));
    store({gone, kept});
    // Creates the icon directory. Without it, a path that goes through Icons and back up would not
    // resolve, and the test could pass without proving anything.
    writeIcons({QStringLiteral("other.png")});
    FolderStore folderStore(sharedStore);

    ASSERT_TRUE(folderStore.deleteFolder(gone));
    // Reading the remaining folder back also shows that folders.json was not removed through the
    // first of the names.
    EXPECT_EQ(stored(), QList<QuilloModel>{kept});
    EXPECT_EQ(readFileBytes(outside), QByteArray("keep me"));
}

// A write that fails leaves the list, the file and every icon as they were.
struct WriteFailure {
    const char* name;
    // Returns what the store's own call returned. The folder handed in is the stored one that uses
    // a.png.
    std::function<bool(FolderStore&, const QuilloModel& withIcon)> operation;
    friend void PrintTo(const WriteFailure& row, std::ostream* out) { *out << row.name; }
};

class FolderStoreWriteFailureTest : public FolderStoreTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(FolderStoreWriteFailureTest, ChangesNothing)
{
    // Each operation would free a.png if it succeeded. That the icon survives shows that icons may
    // only be deleted once the new file has been written; otherwise a failed write would leave
    // folders pointing at lost icons.
    const QuilloModel withIcon = folderWith(QStringLiteral("甲"), {QStringLiteral("a.png")});
    store({withIcon, folderWith(QStringLiteral("乙"))});
    writeIcons({QStringLiteral("a.png")});
    const QByteArray before = readFileBytes(foldersPath());
    FolderStore folderStore(sharedStore);
    const QList<QuilloModel> folders = folderStore.folders();
    const QSignalSpy changes(&folderStore, &FolderStore::foldersChanged);

    EXPECT_FALSE(GetParam().operation(folderStore, withIcon));
    EXPECT_EQ(folderStore.folders(), folders);
    EXPECT_EQ(readFileBytes(foldersPath()), before);
    EXPECT_TRUE(QFileInfo::exists(iconPath(QStringLiteral("a.png"))));
    EXPECT_EQ(changes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderStoreWriteFailureTest,
                         ::testing::Values(WriteFailure{"SaveWriteFails",
                                                        [](FolderStore& folderStore, const QuilloModel& withIcon) {
                                                            // A named local, so it lives until save has
                                                            // returned; an unnamed temporary would be gone
                                                            // before the call. The test counts on the encoded
                                                            // folders being larger than the 1024 given here.
                                                            const FileSizeLimit limit(1024);
                                                            return folderStore.save(withIcons(withIcon, {}));
                                                        }},
                                           WriteFailure{"SaveEncodingFails",
                                                        [](FolderStore& folderStore, const QuilloModel& withIcon) {
                                                            QuilloModel broken = withIcons(withIcon, {});
                                                            // JSON has no way to write NaN, so this save fails
                                                            // while encoding and not while writing.
                                                            broken.iconScale = std::numeric_limits<double>::quiet_NaN();
                                                            return folderStore.save(broken);
                                                        }},
                                           WriteFailure{"DeleteWriteFails",
                                                        [](FolderStore& folderStore, const QuilloModel& withIcon) {
                                                            // One folder is left after the delete, and it alone
                                                            // must still encode to more than the limit.
                                                            const FileSizeLimit limit(1024);
                                                            return folderStore.deleteFolder(withIcon);
                                                        }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FolderStoreTest, FailsWithoutStorageDirectory)
{
    const QuilloModel folder = folderWith(QStringLiteral("甲"));
    store({folder});
    FolderStore folderStore(sharedStore);
    // Done after the store has loaded its list, so the store holds folders but can no longer find
    // its storage directory.
    environment.writeInfo({});
    environment.writeGroups({});
    EXPECT_FALSE(folderStore.save(folderWith(QStringLiteral("乙"))));
    EXPECT_FALSE(folderStore.deleteFolder(folder));
    // Neither the refused save nor the refused delete may show in memory.
    EXPECT_EQ(folderStore.folders(), QList<QuilloModel>{folder});
}

TEST_F(FolderStoreTest, DeepLinksMakeRequests)
{
    const QuilloModel folder = folderWith(QStringLiteral("甲"));
    const QUuid missing = QUuid::createUuid();
    store({folder});
    using Target = std::optional<std::pair<QUuid, std::optional<int>>>;
    struct Row {
        const char* name;
        QString link;
        Target expected; // nothing: the link is ignored
    };
    // A link counts if scheme, host, id and slot all parse; whether the folder exists is not
    // asked, so the missing id still makes a request. Slot indexes end at 63, in line with the
    // maximum of 64 slots, so "/3" is accepted and "/64" is not.
    const Row rows[] = {
        {"folder", configureLink(folder.id), std::pair(folder.id, std::nullopt)},
        {"folder and slot", configureLink(folder.id, QStringLiteral("/3")), std::pair(folder.id, 3)},
        {"folder not in the file", configureLink(missing), std::pair(missing, std::nullopt)},
        {"scheme in capitals", configureLink(folder.id).replace(0, 1, QLatin1Char('Q')), std::nullopt},
        {"other host", QStringLiteral("quillo://edit/") + CanonicalUuid::toString(folder.id), std::nullopt},
        {"not an id", QStringLiteral("quillo://configure/abc"), std::nullopt},
        {"slot out of range", configureLink(folder.id, QStringLiteral("/64")), std::nullopt},
    };
    FolderStore folderStore(sharedStore);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The store is shared by all rows, so the ignored links come when a request from an
        // earlier row is pending. They must leave that one in place, not clear it.
        const auto before = folderStore.configureRequest();
        // Created anew for each row, so the count belongs to this link alone.
        const QSignalSpy requests(&folderStore, &FolderStore::configureRequestChanged);
        folderStore.handleDeepLink(row.link);
        if (!row.expected) {
            EXPECT_EQ(folderStore.configureRequest(), before);
            EXPECT_EQ(requests.count(), 0);
            continue;
        }
        ASSERT_TRUE(folderStore.configureRequest());
        EXPECT_EQ(folderStore.configureRequest()->folderID, row.expected->first);
        EXPECT_EQ(folderStore.configureRequest()->slotIndex, row.expected->second);
        EXPECT_EQ(requests.count(), 1);
    }
}

TEST_F(FolderStoreTest, TwoLinksToOneFolderAreTwoRequests)
{
    const QuilloModel folder = folderWith(QStringLiteral("甲"));
    store({folder});
    FolderStore folderStore(sharedStore);
    folderStore.handleDeepLink(configureLink(folder.id));
    const auto first = folderStore.configureRequest();
    folderStore.handleDeepLink(configureLink(folder.id));
    const auto second = folderStore.configureRequest();
    ASSERT_TRUE(first && second);
    // The id is what tells the two requests apart, since the folder is the same. Opening the same
    // link again is therefore still a change.
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->folderID, second->folderID);

    // Setting nothing is how a request is cleared once it has been dealt with.
    folderStore.setConfigureRequest(std::nullopt);
    EXPECT_FALSE(folderStore.configureRequest());
}

// A link reads the file afresh, so the editor opens on what the widget shows;
// an ignored link changes nothing at all.
TEST_F(FolderStoreTest, OnlyAParsedLinkReloadsTheFolders)
{
    const QuilloModel first = folderWith(QStringLiteral("甲"));
    store({first});
    FolderStore folderStore(sharedStore);
    const QuilloModel added = folderWith(QStringLiteral("乙"));
    // The second folder reaches only the file, so it can appear in the store's list only through a
    // fresh read.
    store({first, added});

    folderStore.handleDeepLink(QStringLiteral("quillo://configure/") + QStringLiteral("nope"));
    EXPECT_EQ(folderStore.folders(), QList<QuilloModel>{first});
    folderStore.handleDeepLink(configureLink(added.id));
    EXPECT_EQ(folderStore.folders(), (QList<QuilloModel>{first, added}));
}

TEST_F(FolderStoreTest, ReloadReadsTheFile)
{
    const QuilloModel first = folderWith(QStringLiteral("甲"));
    store({first});
    FolderStore folderStore(sharedStore);
    const QSignalSpy changes(&folderStore, &FolderStore::foldersChanged);

    const QuilloModel added = folderWith(QStringLiteral("乙"));
    // The new folder is put in front, so the check also shows that a reload takes over the order
    // of the file.
    store({added, first});
    folderStore.reload();
    EXPECT_EQ(folderStore.folders(), (QList<QuilloModel>{added, first}));

    // A file that cannot be parsed gives an empty list, and that reload signals a change as well,
    // hence two signals in all.
    writeFile(foldersPath(), "not json");
    folderStore.reload();
    EXPECT_TRUE(folderStore.folders().isEmpty());
    EXPECT_EQ(changes.count(), 2);
}

// The list the store saves came from something other than the file it is
// about to replace: that file is kept beside the new one, whole.
struct UnreadVersion {
    const char* name;
    // Brings the store and the file apart; the file holds `stored` at first.
    std::function<void(TestEnvironment&, SharedStore&, FolderStore&, const QString& foldersPath)> part;
    friend void PrintTo(const UnreadVersion& row, std::ostream* out) { *out << row.name; }
};

class FolderStoreUnreadVersionTest : public FolderStoreTest, public ::testing::WithParamInterface<UnreadVersion> {};

// The case runs after the store has read three folders and before the save. The save must still
// succeed with the store's own list, and the file it displaces must survive byte for byte.
TEST_P(FolderStoreUnreadVersionTest, IsKeptBeforeASaveReplacesIt)
{
    store({folderWith(QStringLiteral("甲")), folderWith(QStringLiteral("乙")), folderWith(QStringLiteral("丙"))});
    FolderStore folderStore(sharedStore);
    GetParam().part(environment, sharedStore, folderStore, foldersPath());
    // Read only after the case has run, because some cases change the file; these are the bytes
    // the save is about to replace.
    const QByteArray there = readFileBytes(foldersPath());
    const QSignalSpy told(&folderStore, &FolderStore::copyKept);

    ASSERT_TRUE(folderStore.save(folderWith(QStringLiteral("新"))));
    // The new file holds the store's list alone; nothing from the displaced version is merged in.
    EXPECT_EQ(names(stored()), names(folderStore.folders()));
    // The name is the file's own, then the reason, then the clock's time in UTC.
    const QString kept = storage() + QStringLiteral("/folders.json.replaced-20260504T090000Z");
    EXPECT_EQ(readFileBytes(kept), there);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().toString(), kept);

    // The store has now read the file it wrote: the next save keeps nothing more.
    ASSERT_TRUE(folderStore.save(folderWith(QStringLiteral("又一个"))));
    // The two files are folders.json and the one copy. With a fixed clock a second copy could bear
    // the same name, so the signal count is checked as well.
    EXPECT_EQ(QDir(storage()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(told.size(), 1);
}

// In the first two cases the store's latest read came back empty while the file is whole again by
// the time of the save; without a copy, saving that nearly empty list would lose three folders. In
// the other two, somebody else wrote the file after the store had read it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderStoreUnreadVersionTest,
    ::testing::Values(
        // A reinstall: the bundle's entitlements are briefly unreadable, so a
        // reload finds no shared directory and comes back empty.
        UnreadVersion{"ReloadWhileTheBundleIsUnreadable",
                      [](TestEnvironment& environment, SharedStore&, FolderStore& folderStore, const QString&) {
                          writeFile(environment.bundlePath() + QStringLiteral("/Entitlements.plist"), "<plist><dict>");
                          folderStore.reload();
                          ASSERT_TRUE(folderStore.folders().isEmpty());
                          // Makes the storage directory reachable again, as the save that follows
                          // has to succeed.
                          environment.writeGroups({QStringLiteral("group.com.tovren.quillo")});
                      }},
        UnreadVersion{"DeepLinkWhileTheFileIsDamaged",
                      [](TestEnvironment&, SharedStore&, FolderStore& folderStore, const QString& foldersPath) {
                          // The same bytes are put back at the end, so the file equals what the
                          // store read at its start. The copy is still due, because the latest
                          // read is the one the list came from.
                          const QByteArray intact = readFileBytes(foldersPath);
                          writeFile(foldersPath, "[{");
                          // The id need not exist: a link that parses is enough to make the store
                          // reload, here from the damaged file.
                          folderStore.handleDeepLink(configureLink(QUuid::createUuid()));
                          ASSERT_TRUE(folderStore.folders().isEmpty());
                          writeFile(foldersPath, intact);
                      }},
        UnreadVersion{"WrittenBySomeoneElseSinceTheStoreRead",
                      [](TestEnvironment&, SharedStore& sharedStore, FolderStore&, const QString&) {
                          ASSERT_TRUE(FoldersFileWriter(sharedStore).save({folderWith(QStringLiteral("别人写的"))}));
                      }},
        UnreadVersion{"ReadBySomeoneElseInThisProcessAfterItChanged",
                      [](TestEnvironment&, SharedStore& sharedStore, FolderStore&, const QString&) {
                          ASSERT_TRUE(FoldersFileWriter(sharedStore).save({folderWith(QStringLiteral("别人写的"))}));
                          // This read goes through the same SharedStore the FolderStore uses. It
                          // must not make the new version count as read, since the FolderStore's
                          // list does not come from it.
                          ASSERT_EQ(sharedStore.loadFolders().size(), 1);
                      }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FolderStoreTest, AFileThatAppearedAfterAStartWithoutOneIsKept)
{
    // Built while there is no file. Having found none is also something to compare with, so a file
    // that turns up later counts as unread.
    FolderStore folderStore(sharedStore);
    store({folderWith(QStringLiteral("别人写的"))});
    const QByteArray there = readFileBytes(foldersPath());
    ASSERT_TRUE(folderStore.save(folderWith(QStringLiteral("新"))));
    EXPECT_EQ(readFileBytes(storage() + QStringLiteral("/folders.json.replaced-20260504T090000Z")), there);
}

TEST_F(FolderStoreTest, TheVersionItReadIsReplacedWithoutACopy)
{
    store({folderWith(QStringLiteral("甲"))});
    FolderStore folderStore(sharedStore);
    const QSignalSpy told(&folderStore, &FolderStore::copyKept);
    // Three writes follow, over the version read at the start, the one reloaded after the store's
    // own save, and the one it wrote last. None of them is unknown to the store, so no copy is
    // made.
    ASSERT_TRUE(folderStore.save(folderWith(QStringLiteral("乙"))));
    folderStore.reload();
    ASSERT_TRUE(folderStore.save(folderWith(QStringLiteral("丙"))));
    ASSERT_TRUE(folderStore.deleteFolder(folderStore.folders().first()));
    EXPECT_EQ(QDir(storage()).entryList(QDir::Files), QStringList{QStringLiteral("folders.json")});
    EXPECT_EQ(told.size(), 0);
}

// A delete replaces the file as a save does, and says where it kept a
// damaged one.
TEST_F(FolderStoreTest, ADeleteThatKeepsACopySaysWhere)
{
    store({folderWith(QStringLiteral("甲")), folderWith(QStringLiteral("乙"))});
    FolderStore folderStore(sharedStore);
    // Damaged after the store has loaded both folders, so the delete works from the list in memory
    // and can still write a whole file.
    writeFile(foldersPath(), "[{");
    const QSignalSpy told(&folderStore, &FolderStore::copyKept);

    ASSERT_TRUE(folderStore.deleteFolder(folderStore.folders().first()));

    // The reason in the name is "unreadable" here and not "replaced", because the displaced
    // content cannot be parsed.
    const QString kept = storage() + QStringLiteral("/folders.json.unreadable-20260504T090000Z");
    EXPECT_EQ(readFileBytes(kept), QByteArray("[{"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().toString(), kept);
    // The other folder comes through although the file on disk no longer held it in readable form.
    EXPECT_EQ(names(stored()), QStringList{QStringLiteral("乙")});
}
