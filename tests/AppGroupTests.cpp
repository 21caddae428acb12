/*
 * Checks how a bundle's Info.plist yields the group identifier, and how that identifier and the
 * bundle's entitlements together decide the storage directory. The tests change these files
 * through the shared test environment and ask AppGroup again, so the expected answer follows what
 * is on disk at that moment. The exception is identifier() without a bundle, which keeps its first
 * answer for the whole process. Tables of rows cover accepted and refused values, and a
 * parameterised suite covers the choice of directory.
 */
#include "AppGroup.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

// GoogleTest finds this through argument-dependent lookup, because QString is in the global
// namespace as well. Inside the unnamed namespace below it would not be found, and a failed
// comparison would not print the text in this readable form.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString defaultGroup = QStringLiteral("group.com.tovren.quillo");

// The standard information with one key set to a given value. No value means that the key is
// missing, which is a different case from a key holding an empty string.
QVariantMap infoWith(const QString& key, const std::optional<QVariant>& value)
{
    QVariantMap info = TestEnvironment::standardInfo();
    // Removed first, so that a row without a value really has no such key, whatever the standard
    // information holds.
    info.remove(key);
    if (value)
        info.insert(key, *value);
    return info;
}

} // namespace

class AppGroupTest : public WithTestEnvironment {
protected:
    // Built anew on each call, so no row works with a Bundle object made before its Info.plist was
    // written.
    [[nodiscard]] Bundle bundle() const { return Bundle(environment.bundlePath()); }
};

TEST_F(AppGroupTest, IdentifierNeedsAStringWithTheGroupPrefix)
{
    struct Row {
        const char* name;
        std::optional<QVariant> value;
        QString expected;
    };
    // The prefix is compared with case and needs its dot, but "group." alone is enough. Only a
    // string counts: 7, true and even an array that holds a good group all lead to the default.
    const Row rows[] = {
        {"absent", std::nullopt, defaultGroup},
        {"custom group", QStringLiteral("group.example.custom"), QStringLiteral("group.example.custom")},
        {"prefix alone", QStringLiteral("group."), QStringLiteral("group.")},
        {"no prefix", QStringLiteral("com.example.custom"), defaultGroup},
        {"prefix in capitals", QStringLiteral("Group.example"), defaultGroup},
        {"prefix without dot", QStringLiteral("groupexample"), defaultGroup},
        {"empty string", QString(), defaultGroup},
        {"integer", 7, defaultGroup},
        {"boolean", true, defaultGroup},
        {"array of a group", QStringList{QStringLiteral("group.example")}, defaultGroup},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        environment.writeInfo(infoWith(QStringLiteral("QuilloAppGroupIdentifier"), row.value));
        EXPECT_EQ(AppGroup::identifier(bundle()), row.expected);
    }
}

TEST_F(AppGroupTest, IdentifierWithoutInfoFileIsTheDefault)
{
    // Asserted, because a file left in place could give the default by itself and hide the case.
    ASSERT_TRUE(QFile::remove(environment.bundlePath() + QStringLiteral("/Info.plist")));
    EXPECT_EQ(AppGroup::identifier(bundle()), defaultGroup);
}

TEST_F(AppGroupTest, ResolvedIdentifierTakesAUsableFirstInstallerGroup)
{
    // Differs from the built-in default, so a row expecting it shows that the identifier passed in
    // was used.
    const QString own = QStringLiteral("group.example.own");
    struct Row {
        const char* name;
        std::optional<QVariant> value;
        QString expected;
    };
    // Just the first entry is considered: an empty one is not skipped in favour of "group.b". One
    // number among the strings spoils the whole array, even behind a good first entry. Unlike the
    // bundle's own identifier, an entry needs no "group." prefix.
    const Row rows[] = {
        {"absent", std::nullopt, own},
        {"one group", QStringList{QStringLiteral("group.alt")}, QStringLiteral("group.alt")},
        {"first of two", QStringList{QStringLiteral("group.alt"), QStringLiteral("group.b")},
         QStringLiteral("group.alt")},
        {"without group prefix", QStringList{QStringLiteral("team.shared")}, QStringLiteral("team.shared")},
        {"empty array", QStringList{}, own},
        {"empty first entry", QStringList{QString(), QStringLiteral("group.b")}, own},
        {"plain string", QStringLiteral("group.alt"), own},
        {"array of numbers", QVariantList{1, 2}, own},
        {"strings and a number", QVariantList{QStringLiteral("group.alt"), 2}, own},
        {"integer", 3, own},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QVariantMap info = infoWith(QStringLiteral("ALTAppGroups"), row.value);
        info.insert(QStringLiteral("QuilloAppGroupIdentifier"), own);
        environment.writeInfo(info);
        // The second argument is what resolvedIdentifier() falls back to, so the rows expecting
        // the own group test both lookups in a chain.
        EXPECT_EQ(AppGroup::resolvedIdentifier(bundle(), AppGroup::identifier(bundle())), row.expected);
    }
}

TEST_F(AppGroupTest, IdentifierIsFixedForTheProcess)
{
    // An earlier test in the same process may already have fixed the value, so the later call is
    // compared with this one and not with a literal.
    const QString first = AppGroup::identifier();
    environment.writeInfo(infoWith(QStringLiteral("QuilloAppGroupIdentifier"), QStringLiteral("group.changed")));
    EXPECT_EQ(AppGroup::identifier(), first);
}

TEST_F(AppGroupTest, ResolvedIdentifierFollowsTheInfoFile)
{
    // The group names differ in length here, so the file changes its size between the lookups; the
    // harder case of equal size has its own test below.
    environment.writeInfo(infoWith(QStringLiteral("ALTAppGroups"), QStringList{QStringLiteral("group.one")}));
    EXPECT_EQ(AppGroup::resolvedIdentifier(), QStringLiteral("group.one"));
    environment.writeInfo(infoWith(QStringLiteral("ALTAppGroups"), QStringList{QStringLiteral("group.second")}));
    EXPECT_EQ(AppGroup::resolvedIdentifier(), QStringLiteral("group.second"));
    // Without ALTAppGroups the answer is again the identifier that is fixed for the process.
    environment.writeInfo(TestEnvironment::standardInfo());
    EXPECT_EQ(AppGroup::resolvedIdentifier(), AppGroup::identifier());
}

// Two writes within one tick of the file system's clock leave a file of the
// same size and time (and, written in place, the same inode). The second
// content must still be what the next lookup sees.
TEST_F(AppGroupTest, SeesARewriteThatKeepsSizeAndTime)
{
    // One file to rewrite: first and second write contents of equal length, and secondIsSeen asks
    // AppGroup whether the later one is in effect.
    struct Row {
        const char* name;
        QString file;
        std::function<void()> first;
        std::function<void()> second;
        std::function<bool()> secondIsSeen;
    };
    // The replaced texts match in length: "group.one" and "group.two" have 9 characters,
    // "group.com.tovren.quillo" and "group.com.tovren.quillx" have 23. A new pair must keep this,
    // or the size alone would give the change away.
    const Row rows[] = {
        {"information", QStringLiteral("/Info.plist"),
         [&] {
             environment.writeInfo(infoWith(QStringLiteral("ALTAppGroups"), QStringList{QStringLiteral("group.one")}));
         },
         [&] {
             environment.writeInfo(infoWith(QStringLiteral("ALTAppGroups"), QStringList{QStringLiteral("group.two")}));
         },
         [] { return AppGroup::resolvedIdentifier() == QLatin1String("group.two"); }},
        {"entitlements", QStringLiteral("/Entitlements.plist"), [&] { environment.writeGroups({defaultGroup}); },
         [&] { environment.writeGroups({QStringLiteral("group.com.tovren.quillx")}); },
         [] { return !AppGroup::isSharedContainerAvailable(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row leaves "group.two" in Info.plist. The second row would then find no shared
        // container even with the default group entitled, and the check before its rewrite would
        // fail.
        environment.writeInfo(TestEnvironment::standardInfo());
        const QByteArray path = QFile::encodeName(environment.bundlePath() + row.file);
        row.first();
        // This lookup also gives AppGroup the chance to remember the first content, without which
        // a stale answer could not show up later.
        ASSERT_FALSE(row.secondIsSeen());
        struct stat before {};
        ASSERT_EQ(::stat(path.constData(), &before), 0);
        row.second();
        // Puts back access and modification time to the nanosecond. The status-change time cannot
        // be restored this way, as the kernel sets it itself.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        EXPECT_TRUE(row.secondIsSeen());
    }
}

TEST_F(AppGroupTest, EntitlementChangesTakeEffectAtOnce)
{
    EXPECT_EQ(AppGroup::storageDirectoryURL(), environment.sharedContainer());
    EXPECT_TRUE(AppGroup::isSharedContainerAvailable());
    // Taking the group away and giving it back moves the directory each time within one process,
    // with no restart.
    environment.writeGroups({});
    EXPECT_EQ(AppGroup::storageDirectoryURL(), environment.privateFallback());
    EXPECT_FALSE(AppGroup::isSharedContainerAvailable());
    environment.writeGroups({defaultGroup});
    EXPECT_EQ(AppGroup::storageDirectoryURL(), environment.sharedContainer());
    EXPECT_TRUE(AppGroup::isSharedContainerAvailable());
}

// Which directory the bundle's information and entitlements lead to.
struct StorageCase {
    // Also the test's name in the suite, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QVariantMap extraInfo;
    // Takes CFBundleIdentifier out after extraInfo has been merged in.
    bool withoutBundleIdentifier = false;
    QStringList groups;
    // The expected directory, or nothing; and whether it is a shared one.
    std::function<std::optional<QString>(const TestEnvironment&)> expected;
    // What isSharedContainerAvailable() must say; false both for a private fallback and for no
    // directory.
    bool shared = false;
    friend void PrintTo(const StorageCase& row, std::ostream* out) { *out << row.name; }
};

class AppGroupStorageTest : public WithTestEnvironment, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(AppGroupStorageTest, ChoosesTheDirectory)
{
    const StorageCase& row = GetParam();
    QVariantMap info = TestEnvironment::standardInfo();
    // Keys in extraInfo replace the standard ones, which is how the last case turns into another
    // bundle.
    info.insert(row.extraInfo);
    if (row.withoutBundleIdentifier)
        info.remove(QStringLiteral("CFBundleIdentifier"));
    environment.writeInfo(info);
    environment.writeGroups(row.groups);

    const std::optional<QString> directory = AppGroup::storageDirectoryURL();
    EXPECT_EQ(directory, row.expected(environment));
    EXPECT_EQ(AppGroup::isSharedContainerAvailable(), row.shared);
    // Only a fallback is checked for being absent; a shared container may already exist.
    if (directory && !row.shared) {
        EXPECT_FALSE(QFileInfo::exists(*directory)) << "writers create the fallback, not the lookup";
    }
}

// The bundle identifier is one component of the path, so the widget's bundle gets a private
// directory of its own.
const QString widgetFallback =
    QStringLiteral("/XDG_DATA_HOME/quillo/containers/com.tovren.quillo.widget/Library/Application "
                   "Support/QuilloLocal");

// The resolved group itself must be entitled: if ALTAppGroups names "group.alt" and just the
// default group is entitled, the result is the private fallback and not the default group's
// container. An entitled group makes the bundle identifier unnecessary. With neither of them there
// is no path to build, and the lookup gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppGroupStorageTest,
    ::testing::Values(
        StorageCase{"EntitledToTheGroup",
                    {},
                    false,
                    {defaultGroup},
                    [](const TestEnvironment& e) { return e.sharedContainer(); },
                    true},
        StorageCase{"NotEntitled", {}, false, {}, [](const TestEnvironment& e) { return e.privateFallback(); }},
        StorageCase{"EntitledToAnotherGroup",
                    {},
                    false,
                    {QStringLiteral("group.other")},
                    [](const TestEnvironment& e) { return e.privateFallback(); }},
        StorageCase{"InstallerGroupEntitled",
                    {{QStringLiteral("ALTAppGroups"), QStringList{QStringLiteral("group.alt")}}},
                    false,
                    {QStringLiteral("group.alt")},
                    [](const TestEnvironment& e) { return e.sharedContainer(QStringLiteral("group.alt")); },
                    true},
        StorageCase{"InstallerGroupNotEntitled",
                    {{QStringLiteral("ALTAppGroups"), QStringList{QStringLiteral("group.alt")}}},
                    false,
                    {defaultGroup},
                    [](const TestEnvironment& e) { return e.privateFallback(); }},
        StorageCase{"InstallerGroupWithoutPrefix",
                    {{QStringLiteral("ALTAppGroups"), QStringList{QStringLiteral("team.shared")}}},
                    false,
                    {QStringLiteral("team.shared")},
                    [](const TestEnvironment& e) { return e.sharedContainer(QStringLiteral("team.shared")); },
                    true},
        StorageCase{"NoBundleIdentifierButEntitled",
                    {},
                    true,
                    {defaultGroup},
                    [](const TestEnvironment& e) { return e.sharedContainer(); },
                    true},
        StorageCase{"NoBundleIdentifierNorGroup",
                    {},
                    true,
                    {},
                    [](const TestEnvironment&) { return std::optional<QString>(); }},
        StorageCase{"OtherBundleHasItsOwnFallback",
                    {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.tovren.quillo.widget")}},
                    false,
                    {},
                    [](const TestEnvironment& e) { return e.root() + widgetFallback; }}),
    [](const auto& row) { return std::string(row.param.name); });
