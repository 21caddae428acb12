/*
 * Checks how a program makes itself the handler of its links on a freedesktop desktop, from single
 * strings up to files on disk. The first four tables pass text to execValue, withDefaultHandler,
 * defaultHandler and formerBuildProgram and compare what comes back. The later tests point
 * XDG_DATA_DIRS at a private directory, write desktop entries and mimeapps.list below the test's
 * root, run registerBuild or repairForInstalled, and read the files again. The two halves are
 * tied: the file tests build former entries with execValue and count on formerBuildProgram to
 * recognise them.
 */
#include "DesktopRegistration.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sys/stat.h>

#include <optional>

namespace {

// The name ends up in the generated test's name, so it has to be unique in its table and made of
// ASCII letters, digits or underscores.
struct Quoting {
    const char* name;
    const char* program;
    const char* exec;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// struct; without it a failing row would be shown as the raw bytes of its pointers.
void PrintTo(const Quoting& row, std::ostream* out)
{
    *out << row.name;
}

class DesktopExecTest : public ::testing::TestWithParam<Quoting> {};

} // namespace

TEST_P(DesktopExecTest, QuotesTheProgram)
{
    // The path is decoded from UTF-8 so that the Chinese row arrives as real characters. The
    // expected bytes are raw literals and show the backslashes as they stand in the file: in the
    // Backslash row one is escaped to two and then doubled to four, while a dollar sign gets two
    // in front. A percent sign is doubled without bringing quotes, and the field code %u stays
    // outside them.
    EXPECT_EQ(DesktopRegistration::execValue(QString::fromUtf8(GetParam().program)), QByteArray(GetParam().exec));
}

// Only a path with a reserved character is quoted; inside the quotes some are
// escaped, and then a backslash, as in every string value, is doubled once more.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopExecTest,
                         ::testing::Values(Quoting{"Plain", "/usr/bin/quillo", R"(/usr/bin/quillo %u)"},
                                           Quoting{"Space", "/opt/my apps/quillo", R"("/opt/my apps/quillo" %u)"},
                                           Quoting{"Quote", "/opt/a\"b/quillo", R"("/opt/a\\"b/quillo" %u)"},
                                           Quoting{"Dollar", "/opt/$HOME/quillo", R"("/opt/\\$HOME/quillo" %u)"},
                                           Quoting{"Backtick", "/opt/`id`/quillo", R"("/opt/\\`id\\`/quillo" %u)"},
                                           Quoting{"Backslash", "/opt/a\\b/quillo", R"("/opt/a\\\\b/quillo" %u)"},
                                           Quoting{"Percent", "/opt/100%u/quillo", R"(/opt/100%%u/quillo %u)"},
                                           Quoting{"Chinese", "/opt/澄屿/quillo", R"(/opt/澄屿/quillo %u)"}),
                         [](const auto& row) { return std::string(row.param.name); });

namespace {

struct MimeApps {
    const char* name;
    const char* before;
    const char* after; // null: left as it is
};

void PrintTo(const MimeApps& row, std::ostream* out)
{
    *out << row.name;
}

class DesktopMimeAppsTest : public ::testing::TestWithParam<MimeApps> {};

} // namespace

TEST_P(DesktopMimeAppsTest, SetsTheSchemeHandlerAndKeepsTheRest)
{
    const std::optional<QByteArray> after =
        DesktopRegistration::withDefaultHandler(GetParam().before, "quillo", "com.tovren.quillo.desktop");
    // The message after << is evaluated when the comparison fails, and then the optional holds a
    // value, so the arrow is valid there. In the other branch value_or turns an empty optional
    // into a readable mismatch.
    if (!GetParam().after)
        EXPECT_EQ(after, std::nullopt) << after->toStdString();
    else
        EXPECT_EQ(after.value_or("<unchanged>").toStdString(), GetParam().after);
}

// A new line goes at the end of its section, before the blank line that parts it from the next. An
// existing line for the scheme is rewritten where it stands: in AnotherHandler "quillo =
// old.desktop;" is replaced, spaces and all, and the missing final newline is added. Of Duplicates
// one line remains. The key is compared whole, so quillox is left alone. In AlreadySo the trailing
// semicolon does not count as a difference, which makes the result null.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopMimeAppsTest,
    ::testing::Values(
        MimeApps{"NoFile", "", "[Default Applications]\nx-scheme-handler/quillo=com.tovren.quillo.desktop\n"},
        MimeApps{"OtherSectionOnly", "[Added Associations]\ntext/plain=gedit.desktop;\n",
                 "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                 "[Default Applications]\nx-scheme-handler/quillo=com.tovren.quillo.desktop\n"},
        MimeApps{"SectionWithOthers",
                 "# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Removed Associations]\na/b=c.desktop\n",
                 "# mine\n[Default Applications]\ntext/html=firefox.desktop\n"
                 "x-scheme-handler/quillo=com.tovren.quillo.desktop\n\n[Removed Associations]\na/b=c.desktop\n"},
        MimeApps{"AnotherHandler",
                 "[Default Applications]\nx-scheme-handler/quillo = old.desktop;\ntext/html=firefox.desktop",
                 "[Default Applications]\nx-scheme-handler/quillo=com.tovren.quillo.desktop\n"
                 "text/html=firefox.desktop\n"},
        MimeApps{"Duplicates",
                 "[Default Applications]\nx-scheme-handler/quillo=com.tovren.quillo.desktop\n"
                 "x-scheme-handler/quillo=old.desktop\n",
                 "[Default Applications]\nx-scheme-handler/quillo=com.tovren.quillo.desktop\n"},
        MimeApps{"OtherScheme", "[Default Applications]\nx-scheme-handler/quillox=other.desktop\n",
                 "[Default Applications]\nx-scheme-handler/quillox=other.desktop\n"
                 "x-scheme-handler/quillo=com.tovren.quillo.desktop\n"},
        MimeApps{"AlreadySo",
                 "[Default Applications]\ntext/html=firefox.desktop\n"
                 "x-scheme-handler/quillo=com.tovren.quillo.desktop;\n",
                 nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

struct Handler {
    const char* name;
    const char* mimeApps;
    const char* first;
};

void PrintTo(const Handler& row, std::ostream* out)
{
    *out << row.name;
}

class DesktopDefaultHandlerTest : public ::testing::TestWithParam<Handler> {};

} // namespace

TEST_P(DesktopDefaultHandlerTest, IsTheFirstDesktopFileNamedForTheScheme)
{
    EXPECT_EQ(DesktopRegistration::defaultHandler(GetParam().mimeApps, "quillo").toStdString(), GetParam().first);
}

// In List the spaces around the equals sign are dropped and the value ends at the first semicolon,
// which gives a.desktop. The same key under another section must not count: in AfterAnotherSection
// a.desktop is passed over, then b.desktop because its key is quillox, and c.desktop is found.
// DefaultsEnded makes sure that the search stops at the next section header.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopDefaultHandlerTest,
    ::testing::Values(
        Handler{"NoFile", "", ""},
        Handler{"OtherSection", "[Added Associations]\nx-scheme-handler/quillo=a.desktop;\n", ""},
        Handler{"List", "[Default Applications]\nx-scheme-handler/quillo = a.desktop;b.desktop;\n", "a.desktop"},
        Handler{"AfterAnotherSection",
                "[Added Associations]\nx-scheme-handler/quillo=a.desktop;\n\n[Default Applications]\n"
                "x-scheme-handler/quillox=b.desktop\nx-scheme-handler/quillo=c.desktop\n",
                "c.desktop"},
        Handler{"DefaultsEnded", "[Default Applications]\n[Removed Associations]\nx-scheme-handler/quillo=a.desktop\n",
                ""}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

struct FormerEntry {
    const char* name;
    const char* entry;
    const char* program; // null: not one an older build wrote
};

void PrintTo(const FormerEntry& row, std::ostream* out)
{
    *out << row.name;
}

class DesktopFormerEntryTest : public ::testing::TestWithParam<FormerEntry> {};

} // namespace

TEST_P(DesktopFormerEntryTest, IsKnownByEveryByte)
{
    // This reverses execValue: in QuotedPath the file holds two backslashes before the dollar sign
    // and the result is a bare $work, and in PercentInPath 100%% comes back as 100%. One added
    // line, another name or an extra argument such as --x is enough for null.
    const std::optional<QString> program = DesktopRegistration::formerBuildProgram(GetParam().entry, "quillo");
    if (!GetParam().program)
        EXPECT_EQ(program, std::nullopt) << program->toStdString();
    else
        EXPECT_EQ(program.value_or(QStringLiteral("<none>")).toStdString(), GetParam().program);
}

// As the builds of earlier versions wrote them, and as a person might have
// made one of them their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopFormerEntryTest,
    ::testing::Values(
        FormerEntry{"WithShortcutLinks",
                    "[Desktop Entry]\nType=Application\nName=澄屿\nExec=/home/me/quillo/build/bin/quillo %u\n"
                    "NoDisplay=false\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n",
                    "/home/me/quillo/build/bin/quillo"},
        FormerEntry{"ConfigureLinksOnly",
                    "[Desktop Entry]\nType=Application\nName=澄屿\nExec=/home/me/quillo/build/bin/quillo %u\n"
                    "NoDisplay=false\nMimeType=x-scheme-handler/quillo;\n",
                    "/home/me/quillo/build/bin/quillo"},
        FormerEntry{"QuotedPath",
                    "[Desktop Entry]\nType=Application\nName=澄屿\nExec=\"/home/me/my \\\\$work/build/bin/quillo\" %u\n"
                    "NoDisplay=false\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n",
                    "/home/me/my $work/build/bin/quillo"},
        FormerEntry{"PercentInPath",
                    "[Desktop Entry]\nType=Application\nName=澄屿\nExec=/home/me/100%%/build/bin/quillo %u\n"
                    "NoDisplay=false\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n",
                    "/home/me/100%/build/bin/quillo"},
        FormerEntry{"WithAnIconAdded",
                    "[Desktop Entry]\nType=Application\nName=澄屿\nExec=/home/me/quillo/build/bin/quillo %u\n"
                    "Icon=com.tovren.quillo\nNoDisplay=false\n"
                    "MimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n",
                    nullptr},
        FormerEntry{"Renamed",
                    "[Desktop Entry]\nType=Application\nName=我的澄屿\nExec=/home/me/quillo/build/bin/quillo %u\n"
                    "NoDisplay=false\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n",
                    nullptr},
        FormerEntry{"WithArguments",
                    "[Desktop Entry]\nType=Application\nName=澄屿\nExec=/home/me/quillo/build/bin/quillo --x %u\n"
                    "NoDisplay=false\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n",
                    nullptr},
        FormerEntry{"OtherScheme",
                    "[Desktop Entry]\nType=Application\nName=澄屿\nExec=/home/me/quillo/build/bin/quillo %u\n"
                    "NoDisplay=false\nMimeType=x-scheme-handler/quillox;\n",
                    nullptr},
        FormerEntry{"TheInstalledOne",
                    "[Desktop Entry]\nType=Application\nName=Quillo\nName[zh_CN]=澄屿\nExec=quillo %u\n"
                    "Icon=com.tovren.quillo\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n",
                    nullptr},
        FormerEntry{"Empty", "", nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// Equal bytes cannot show whether a file was written again, but a file renamed into its place
// brings another inode. The result is 0 when stat fails, for instance because the path does not
// exist.
ino_t inodeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The person's data directories: their own, and the system's ones, where a
// package puts the installed entry.
class DesktopRegistrationTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        m_savedDataDirs = qgetenv("XDG_DATA_DIRS");
        // One directory replaces the whole system list, so entries installed on the machine that
        // runs the tests cannot change a result.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root() + QStringLiteral("/system")));
    }
    void TearDown() override { qputenv("XDG_DATA_DIRS", m_savedDataDirs); }

    [[nodiscard]] QString root() const { return environment.root(); }
    // This and mimeAppsPath rely on the test environment having pointed XDG_DATA_HOME and
    // XDG_CONFIG_HOME at the directories of those names below its root; with another layout the
    // tests would look in the wrong place.
    [[nodiscard]] QString userEntry(const char* file) const
    {
        return root() + QStringLiteral("/XDG_DATA_HOME/applications/") + QLatin1String(file);
    }
    [[nodiscard]] QString mimeAppsPath() const { return root() + QStringLiteral("/XDG_CONFIG_HOME/mimeapps.list"); }

    // The package's entry, whose program is there.
    void install() const
    {
        // Exec names the running test binary because that file surely exists; an invented path
        // would make this an entry whose program is gone.
        writeFile(root() + QStringLiteral("/system/applications/com.tovren.quillo.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Quillo\nExec=" +
                      QFile::encodeName(QCoreApplication::applicationFilePath()) +
                      " %u\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n");
    }

private:
    QByteArray m_savedDataDirs;
};

// Differs from buildDefaults in nothing but the desktop ID, so a repair can be checked as a swap
// from one to the other. The text/html line shows that unrelated defaults survive.
constexpr const char* installedDefaults = "[Default Applications]\ntext/html=firefox.desktop\n"
                                          "x-scheme-handler/quillo=com.tovren.quillo.desktop\n"
                                          "x-scheme-handler/shortcuts=com.tovren.quillo.desktop\n";
constexpr const char* buildDefaults = "[Default Applications]\ntext/html=firefox.desktop\n"
                                      "x-scheme-handler/quillo=com.tovren.quillo.build.desktop\n"
                                      "x-scheme-handler/shortcuts=com.tovren.quillo.build.desktop\n";

// Apart from the path this has to match the WithShortcutLinks row above byte for byte, or
// formerBuildProgram would not know it and the repair tests would be dealing with a person's entry
// instead.
QByteArray formerEntry(const QString& program)
{
    return "[Desktop Entry]\nType=Application\nName=澄屿\nExec=" + DesktopRegistration::execValue(program) +
           "\nNoDisplay=false\nMimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n";
}

} // namespace

TEST_F(DesktopRegistrationTest, ABuildHasAnEntryOfItsOwn)
{
    const QString entryPath = userEntry("com.tovren.quillo.build.desktop");
    writeFile(mimeAppsPath(), "[Default Applications]\ntext/html=firefox.desktop\n");

    EXPECT_EQ(DesktopRegistration::registerBuild(QStringLiteral("/opt/澄屿 app/quillo"), QStringLiteral("quillo"),
                                                 QStringLiteral("/opt/澄屿 app/Quillo.app/AppIcon.png")),
              std::nullopt);
    // The space in the path shows that quoting belongs to Exec alone: TryExec and Icon take their
    // paths bare.
    EXPECT_EQ(readFileBytes(entryPath).toStdString(), "[Desktop Entry]\n"
                                                      "Type=Application\n"
                                                      "Name=澄屿（本地构建）\n"
                                                      "Exec=\"/opt/澄屿 app/quillo\" %u\n"
                                                      "TryExec=/opt/澄屿 app/quillo\n"
                                                      "Icon=/opt/澄屿 app/Quillo.app/AppIcon.png\n"
                                                      "MimeType=x-scheme-handler/quillo;x-scheme-handler/"
                                                      "shortcuts;application/x-quillo-folders;\n");
    EXPECT_FALSE(QFileInfo::exists(userEntry("com.tovren.quillo.desktop")));
    // Both link schemes are added after the line that was there, while
    // application/x-quillo-folders is declared in the entry without being made a default.
    EXPECT_EQ(readFileBytes(mimeAppsPath()).toStdString(), buildDefaults);

    // Once so, nothing is written again.
    const ino_t entry = inodeOf(entryPath), mimeApps = inodeOf(mimeAppsPath());
    EXPECT_EQ(DesktopRegistration::registerBuild(QStringLiteral("/opt/澄屿 app/quillo"), QStringLiteral("quillo"),
                                                 QStringLiteral("/opt/澄屿 app/Quillo.app/AppIcon.png")),
              std::nullopt);
    EXPECT_EQ(inodeOf(entryPath), entry);
    EXPECT_EQ(inodeOf(mimeAppsPath()), mimeApps);

    // Another build is registered instead; one without an icon has none.
    EXPECT_EQ(DesktopRegistration::registerBuild(QStringLiteral("/src/quillo/build/bin/quillo"),
                                                 QStringLiteral("quillo"), QString()),
              std::nullopt);
    const QByteArray other = readFileBytes(entryPath);
    // The newlines at both ends make this a match of whole lines, so a quoted path or an extra
    // argument would fail it.
    EXPECT_TRUE(other.contains("\nExec=/src/quillo/build/bin/quillo %u\nTryExec=/src/quillo/build/bin/quillo\n"))
        << other.toStdString();
    EXPECT_FALSE(other.contains("Icon=")) << other.toStdString();
}

namespace {

// Selects the function under test: build runs registerBuild, installed runs repairForInstalled.
enum class Program { build, installed };

struct Repair {
    const char* name;
    Program program;
    bool installed;        // the package's entry is there
    const char* userEntry; // under the installed ID, "@PROGRAM@" and "@GONE@" replaced; null: none
    const char* mimeApps;  // null: none
    // False covers an entry that was removed as well as one that was never there, since both end
    // with no file. True needs a userEntry to compare with.
    bool entryKept;
    const char* mimeAppsAfter; // null: none
};

void PrintTo(const Repair& row, std::ostream* out)
{
    *out << row.name;
}

// The base fixture takes no parameter, so WithParamInterface is added beside it; the inherited
// SetUp and TearDown then run around each row.
class DesktopRepairTest : public DesktopRegistrationTest, public ::testing::WithParamInterface<Repair> {
protected:
    // The program that runs: a file that is there.
    [[nodiscard]] QString program() const { return root() + QStringLiteral("/prefix/bin/quillo"); }
    // The markers are filled in while the test runs because both paths depend on the root, which
    // the table cannot know. Text without a marker, such as personsEntry, passes through
    // unchanged. The test creates nothing under /gone, so @GONE@ gives an entry whose program is
    // missing.
    [[nodiscard]] QByteArray filled(const char* text) const
    {
        return QByteArray(text)
            .replace("@PROGRAM@", formerEntry(program()))
            .replace("@GONE@", formerEntry(root() + QStringLiteral("/gone/build/bin/quillo")));
    }
};

// Theirs, whose program is there: in charge of the links as an installed one.
constexpr const char* personsEntry = "[Desktop Entry]\nType=Application\nName=澄屿\nExec=env MINE=1 quillo %u\n"
                                     "Icon=/opt/mine/quillo.png\nMimeType=x-scheme-handler/quillo;\n";

} // namespace

TEST_P(DesktopRepairTest, LeavesTheInstalledEntryInCharge)
{
    const Repair& row = GetParam();
    // This comes before the call so that an entry made from @PROGRAM@ names a file that exists,
    // which sets it apart from @GONE@.
    writeFile(program(), "#!/bin/sh\n");
    if (row.installed)
        install();
    if (row.userEntry)
        writeFile(userEntry("com.tovren.quillo.desktop"), filled(row.userEntry));
    if (row.mimeApps)
        writeFile(mimeAppsPath(), row.mimeApps);

    const std::optional<QString> failure = row.program == Program::build
                                               ? DesktopRegistration::registerBuild(program(), "quillo", QString())
                                               : DesktopRegistration::repairForInstalled(program(), "quillo");
    EXPECT_EQ(failure, std::nullopt) << failure->toStdString();

    if (row.entryKept)
        EXPECT_EQ(readFileBytes(userEntry("com.tovren.quillo.desktop")), filled(row.userEntry));
    else
        EXPECT_FALSE(QFileInfo::exists(userEntry("com.tovren.quillo.desktop")));
    // Null demands that there is no file at all, so a repair that wrote an unneeded mimeapps.list
    // would fail here.
    if (row.mimeAppsAfter)
        EXPECT_EQ(readFileBytes(mimeAppsPath()).toStdString(), row.mimeAppsAfter);
    else
        EXPECT_FALSE(QFileInfo::exists(mimeAppsPath())) << readFileBytes(mimeAppsPath()).toStdString();
    // registerBuild writes the build's own entry even beside a package, where it leaves the links
    // to the other; repairForInstalled must not make one.
    EXPECT_EQ(QFileInfo::exists(userEntry("com.tovren.quillo.build.desktop")), row.program == Program::build);
}

// What stands under the installed ID decides who gets the links. Without the package registerBuild
// turns installedDefaults into buildDefaults; with it the swap goes the other way, and
// other.desktop stays as it is. An older build's entry goes when its program is gone, or when
// registerBuild meets one for the program it registers. The same @PROGRAM@ entry survives
// repairForInstalled, because it starts the very program that is running. A person's entry is kept
// by both functions.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopRepairTest,
    ::testing::Values(
        Repair{"BuildAloneTakesTheLinks", Program::build, false, nullptr, nullptr, false,
               "[Default Applications]\nx-scheme-handler/quillo=com.tovren.quillo.build.desktop\n"
               "x-scheme-handler/shortcuts=com.tovren.quillo.build.desktop\n"},
        Repair{"BuildBesideThePackageLeavesTheLinks", Program::build, true, nullptr, nullptr, false, nullptr},
        Repair{"BuildBesideThePackageGivesItsDefaultsBack", Program::build, true, nullptr, buildDefaults, false,
               installedDefaults},
        Repair{"BuildBesideThePackageLeavesAnotherHandler", Program::build, true, nullptr,
               "[Default Applications]\nx-scheme-handler/quillo=other.desktop\n", false,
               "[Default Applications]\nx-scheme-handler/quillo=other.desktop\n"},
        Repair{"BuildReplacesAnOlderBuildsEntry", Program::build, false, "@PROGRAM@", installedDefaults, false,
               buildDefaults},
        Repair{"BuildBesideThePackageRemovesAnOlderBuildsEntry", Program::build, true, "@GONE@", installedDefaults,
               false, installedDefaults},
        Repair{"BuildLeavesThePersonsEntry", Program::build, true, personsEntry, nullptr, true, nullptr},
        Repair{"InstalledRemovesAnOlderBuildsEntry", Program::installed, true, "@GONE@", installedDefaults, false,
               installedDefaults},
        Repair{"InstalledKeepsAnEntryOfItsOwnProgram", Program::installed, true, "@PROGRAM@", nullptr, true, nullptr},
        Repair{"InstalledLeavesThePersonsEntry", Program::installed, true, personsEntry, nullptr, true, nullptr},
        Repair{"InstalledTakesBackTheBuildsDefaults", Program::installed, true, nullptr, buildDefaults, false,
               installedDefaults},
        Repair{"InstalledLeavesAnotherHandler", Program::installed, true, nullptr,
               "[Default Applications]\nx-scheme-handler/quillo=other.desktop\n", false,
               "[Default Applications]\nx-scheme-handler/quillo=other.desktop\n"},
        Repair{"InstalledWritesNothingOfItsOwn", Program::installed, true, nullptr, nullptr, false, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DesktopRegistrationTest, ARegistrationThatCannotBeWrittenSaysWhy)
{
    // The configuration directory is a file.
    writeFile(root() + QStringLiteral("/XDG_CONFIG_HOME/mimeapps.list/x"), "");
    // With x below it mimeapps.list is itself a directory, so no file can take its place and the
    // call has to fail.
    const std::optional<QString> failure =
        DesktopRegistration::registerBuild(QStringLiteral("/usr/bin/quillo"), QStringLiteral("quillo"), QString());
    // This ends the test on null, because the next line dereferences the optional; the text must
    // then name the file that could not be written.
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("mimeapps.list"))) << failure->toStdString();
}
