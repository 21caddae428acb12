/*
 * Checks that a setting stored through one UserDefaults::standard() call is read back by the next,
 * from a file under the test's own root, and that absent or unstorable values read as nothing.
 */
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QFileInfo>

class UserDefaultsTest : public WithTestEnvironment {};

TEST_F(UserDefaultsTest, KeepsValuesAcrossInstancesInThePrivateConfigDirectory)
{
    ASSERT_TRUE(UserDefaults::standard().setValue(QStringLiteral("applicationPickerLayout"), QStringLiteral("list")));
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("applicationPickerLayout")), QStringLiteral("list"));
    EXPECT_TRUE(UserDefaults::standard().path().startsWith(environment.root()));
    EXPECT_TRUE(QFileInfo::exists(UserDefaults::standard().path()));
}

TEST_F(UserDefaultsTest, MissingOrUnwritableValuesReadAsNothing)
{
    EXPECT_FALSE(UserDefaults::standard().value(QStringLiteral("absent")).isValid());
    EXPECT_TRUE(UserDefaults::standard().string(QStringLiteral("absent")).isEmpty());

    // A directory where the settings file should be: nothing is written.
    const UserDefaults blocked(environment.root());
    EXPECT_FALSE(blocked.setValue(QStringLiteral("key"), QStringLiteral("value")));
    // The failed write must leave nothing in memory either: the same object that refused the value
    // has to read the key as invalid.
    EXPECT_FALSE(blocked.value(QStringLiteral("key")).isValid());
}
