/*
 * Checks that lookups by id, the full list and the suggested list answer from the folders file as
 * it stands at the time of the call. One fixture writes three folders before the test body and
 * queries them through a SharedStore. The other starts without a file, and there the answers are
 * empty lists.
 */
#include "FolderEntity.h"
#include "SharedStore.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

namespace {

QuilloModel folderNamed(const QString& name)
{
    QuilloModel folder = QuilloModel::blank(name);
    folder.createdAt = folder.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 30), Qt::UTC);
    return folder;
}

std::vector<std::string> names(const QList<FolderEntity>& entities)
{
    std::vector<std::string> result;
    for (const FolderEntity& entity : entities)
        result.push_back(entity.name.toStdString());
    return result;
}

} // namespace

class FolderQueryTest : public WithTestEnvironment {
protected:
    // Members are initialised before SetUp runs, so the folders and their ids exist by now. The
    // order a, b, c written here is the file order the tests expect.
    void SetUp() override { ASSERT_TRUE(writeFoldersFile({a, b, c})); }

    QuilloModel a = folderNamed(QStringLiteral("甲"));
    QuilloModel b = folderNamed(QStringLiteral("乙"));
    QuilloModel c = folderNamed(QStringLiteral("丙"));
    SharedStore store;
};

TEST_F(FolderQueryTest, EntitiesForIdsAreInFileOrderAndEachOnce)
{
    const QUuid unknown = QUuid::createUuid();
    struct Row {
        const char* name;
        QList<QUuid> ids;
        std::vector<std::string> expected;
    };
    // Asking for {b, a} gives 甲 before 乙 because a stands first in the file; {b, b} gives one
    // entity, and an unknown id is dropped without leaving a gap.
    const Row rows[] = {
        {"reversed", {b.id, a.id}, {"甲", "乙"}},
        {"unknown id", {unknown}, {}},
        {"known and unknown", {c.id, unknown, a.id}, {"甲", "丙"}},
        {"repeated id", {b.id, b.id}, {"乙"}},
        {"no ids", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(names(FolderQuery::entities(store, row.ids)), row.expected);
    }
}

TEST_F(FolderQueryTest, EntityCarriesIdAndName)
{
    const QList<FolderEntity> found = FolderQuery::entities(store, {b.id});
    // first() needs a non-empty list, so a wrong size has to end the test here.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first(), (FolderEntity{b.id, b.name}));
    EXPECT_EQ(found.first().displayTitle(), b.name);
}

TEST_F(FolderQueryTest, AllAndSuggestedEntitiesAreEveryFolderInFileOrder)
{
    const std::vector<std::string> expected{"甲", "乙", "丙"};
    EXPECT_EQ(names(FolderQuery::allEntities(store)), expected);
    EXPECT_EQ(names(FolderQuery::suggestedEntities(store)), expected);
}

// Entities are made from the file on every call, so a rename shows at once
// and a deleted folder no longer resolves.
TEST_F(FolderQueryTest, AnswersFromTheCurrentFile)
{
    // b keeps its id under the new name; leaving c out of the list is the deletion.
    b.name = QStringLiteral("乙（改）");
    ASSERT_TRUE(writeFoldersFile({a, b}));
    EXPECT_EQ(names(FolderQuery::entities(store, {b.id, c.id})), std::vector<std::string>{"乙（改）"});
    EXPECT_EQ(names(FolderQuery::allEntities(store)), (std::vector<std::string>{"甲", "乙（改）"}));
}

class FolderQueryWithoutFoldersTest : public WithTestEnvironment {
protected:
    SharedStore store;
};

TEST_F(FolderQueryWithoutFoldersTest, QueriesWithoutFoldersFileAreEmpty)
{
    EXPECT_TRUE(FolderQuery::allEntities(store).isEmpty());
    EXPECT_TRUE(FolderQuery::suggestedEntities(store).isEmpty());
    EXPECT_TRUE(FolderQuery::entities(store, {QUuid::createUuid()}).isEmpty());
}

TEST_F(FolderQueryWithoutFoldersTest, QueriesOfAnUndecodableFileAreEmpty)
{
    const QuilloModel folder = folderNamed(QStringLiteral("甲"));
    ASSERT_TRUE(writeFoldersFile({folder}));
    // This is well-formed JSON, but the id is a number, so the failure comes from decoding a
    // folder and not from parsing.
    writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"), "[{\"id\": 1}]");
    EXPECT_TRUE(FolderQuery::allEntities(store).isEmpty());
    EXPECT_TRUE(FolderQuery::entities(store, {folder.id}).isEmpty());
}
