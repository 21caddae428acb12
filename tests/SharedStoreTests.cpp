#include "AppGroup.h"
#include "SharedStore.h"
#include "TestEnvironment.h"

#include <QDir>

class SharedStoreTest : public WithTestEnvironment {};

TEST_F(SharedStoreTest, SavedFoldersLoadBackEqual)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
    folder.createdAt = folder.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 30), Qt::UTC);
    ASSERT_TRUE(SharedStore::shared().saveFolders({folder}));
    EXPECT_EQ(AppGroup::storageDirectoryURL(), environment.sharedContainer());
    const QList<QuilloModel> loaded = SharedStore::shared().loadFolders();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.first(), folder);
}
