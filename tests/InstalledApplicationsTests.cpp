/*
 * Builds trees of desktop entry files under the test environment's root and compares what
 * InstalledApplications lists with expectations written out by hand. The fixture points the data
 * directory variables at that root, so entries in different directories can shadow one another,
 * and puts the variables back afterwards. A listing test writes its whole tree first, then asks
 * for the list once, then compares; a file added after that call would not be seen reliably. A
 * table test without files covers the mapping between desktop IDs and identifiers in both
 * directions.
 */
#include "DesktopEntryFiles.h"
#include "InstalledApplicationIdentifier.h"
#include "InstalledApplications.h"
#include "TestEnvironment.h"

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Where a row's file lies: the data home, or one of two data directories.
enum class Place { home, first, second };

// The body is raw bytes appended after the header, so a row can hold invalid UTF-8 and can open
// further groups such as "[Desktop Action new-window]".
struct EntryFile {
    Place place;
    const char* path; // below "applications/"
    QByteArray body;  // after "[Desktop Entry]\nType=Application\n"
};

// The installed applications of one world, each file a row: GIO reads the
// directories once per process, and each test runs in a process of its own.
class InstalledApplicationsTest : public WithTestEnvironment {
protected:
    // The initialisers copy the old values before the body overwrites them. The base class is
    // already constructed here, so directory() can use environment.root().
    InstalledApplicationsTest() : m_savedDirs(qgetenv("XDG_DATA_DIRS")), m_savedDesktop(qgetenv("XDG_CURRENT_DESKTOP"))
    {
        // The order carries meaning: share1 stands before share2, so its entry wins when both hold
        // the same ID. Swapping them would turn "First" into "Second" for org.example.Order.
        qputenv("XDG_DATA_DIRS",
                QFile::encodeName(directory(Place::first) + QLatin1Char(':') + directory(Place::second)));
        qputenv("XDG_CURRENT_DESKTOP", "Other:QuilloTest");
    }
    // Runs before the base class destructor, so the variables are restored while the environment
    // still exists.
    ~InstalledApplicationsTest() override
    {
        qputenv("XDG_DATA_DIRS", m_savedDirs);
        qputenv("XDG_CURRENT_DESKTOP", m_savedDesktop);
    }

    [[nodiscard]] QString directory(Place place) const
    {
        // There is no default case, which lets the compiler warn when a new Place is not handled.
        // The last case leaves the switch so that the function ends in a return on every path.
        switch (place) {
        case Place::home:
            return environment.root() + QStringLiteral("/XDG_DATA_HOME");
        case Place::first:
            return environment.root() + QStringLiteral("/share1");
        case Place::second:
            break;
        }
        return environment.root() + QStringLiteral("/share2");
    }

    // Call this before the first InstalledApplications::all() of the test, since the directories
    // are read only once per process.
    void write(const QList<EntryFile>& files) const
    {
        for (const EntryFile& file : files)
            writeFile(directory(file.place) + QStringLiteral("/applications/") + QLatin1String(file.path),
                      "[Desktop Entry]\nType=Application\n" + file.body);
    }

private:
    QByteArray m_savedDirs;
    QByteArray m_savedDesktop;
};

// One line per application, so a mismatch reads plainly.
std::string describe(const InstalledApplication& application)
{
    QStringList actions;
    for (const InstalledApplicationAction& action : application.actions)
        actions.append(action.id + QLatin1Char('=') + action.name);
    // An empty field keeps its separator, so a value in the wrong field still shows. The Plain
    // entry becomes "org.example.Plain|Plain|||", and an action appears in the last field as
    // "new-window=新窗口".
    return QStringList{application.desktopID, application.name, application.genericName, application.icon,
                       actions.join(QLatin1Char(','))}
        .join(QLatin1Char('|'))
        .toStdString();
}

// Leaves the generic name and the icon empty; a test that expects either sets it on the returned
// value.
InstalledApplication app(const char* id, const char* name, QList<InstalledApplicationAction> actions = {})
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, std::move(actions)};
}

} // namespace

// Rows without a counterpart in the expected list are checks too: they must stay out of the
// listing. A new row therefore needs either an expected application or a reason to be hidden.
TEST_F(InstalledApplicationsTest, ListsWhatTheMenusShow)
{
    // GIO lists only entries whose program exists: every Exec is "true".
    write({
        // Names: zh_CN, then zh, then the default.
        {Place::home, "org.example.Home.desktop", "Name=Home\nName[zh]=家庭\nName[zh_CN]=家\nExec=true\n"},
        {Place::first, "org.example.Zh.desktop", "Name=Zh\nName[zh]=中文\nName[zh_TW]=中文繁\nExec=true\n"},
        {Place::first, "org.example.Plain.desktop", "Name=Plain\nExec=true\n"},
        // The earlier directory wins for one ID, even when its entry hides.
        {Place::home, "org.example.Shadow.desktop", "Name=New\nExec=true\n"},
        {Place::first, "org.example.Shadow.desktop", "Name=Old\nExec=true\n"},
        {Place::first, "org.example.Order.desktop", "Name=First\nExec=true\n"},
        {Place::second, "org.example.Order.desktop", "Name=Second\nExec=true\n"},
        {Place::home, "org.example.Masked.desktop", "Name=Masked\nHidden=true\nExec=true\n"},
        {Place::first, "org.example.Masked.desktop", "Name=Masked\nExec=true\n"},
        {Place::home, "org.example.Quiet.desktop", "Name=Quiet\nNoDisplay=true\nExec=true\n"},
        {Place::first, "org.example.Quiet.desktop", "Name=Quiet\nExec=true\n"},
        // The current desktop is "Other:QuilloTest".
        {Place::first, "org.example.OnlyKDE.desktop", "Name=OnlyKDE\nOnlyShowIn=KDE;\nExec=true\n"},
        {Place::first, "org.example.OnlyHere.desktop", "Name=OnlyHere\nOnlyShowIn=KDE;QuilloTest;\nExec=true\n"},
        {Place::first, "org.example.NotHere.desktop", "Name=NotHere\nNotShowIn=QuilloTest;\nExec=true\n"},
        {Place::first, "org.example.TryMissing.desktop", "Name=TryMissing\nTryExec=no-such-program-q16\nExec=true\n"},
        {Place::first, "org.example.TryPresent.desktop", "Name=TryPresent\nTryExec=sh\nExec=true\n"},
        {Place::first, "org.example.NoProgram.desktop", "Name=NoProgram\nExec=no-such-program-q16\n"},
        {Place::first, "org.example.NoExec.desktop", "Name=NoExec\n"},
        {Place::first, "org.example.Nameless.desktop", "Exec=true\n"},
        // A name that is not UTF-8 is missing: the next translation, or no entry.
        {Place::first, "org.example.BadName.desktop", "Name=Bad\xff\nExec=true\n"},
        {Place::first, "org.example.BadChinese.desktop", "Name=Fine\nName[zh_CN]=\xe4\xb8\nExec=true\n"},
        {Place::first, "org.example.StrayExtension.desktop", "Name=Stray\nIcon=stray.png\nExec=true\n"},
        // A subdirectory's entry is "<directory>-<file>".
        {Place::second, "kde4/kate.desktop", "Name=Kate\nExec=true\n"},
        {Place::second, "firefox-esr.desktop",
         "Name=Firefox ESR\nExec=true\nGenericName=Web Browser\nGenericName[zh_CN]=网络浏览器\nIcon=firefox-esr\n"
         "Actions=new-window;gone;\n"
         "[Desktop Action new-window]\nName=New Window\nName[zh]=新窗口\nExec=true --new-window\n"},
        {Place::second, "org.example.Icon.desktop", "Name=Icon\nIcon=/opt/icons/icon.svg\nExec=true\n"},
    });
    writeFile(directory(Place::first) + QStringLiteral("/applications/org.example.Site.desktop"),
              "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");

    // The entry's Actions key also names "gone", which has no group of its own, so only new-window
    // is expected. Its name comes from the zh translation because the action has no zh_CN one.
    InstalledApplication firefox = app("firefox-esr", "Firefox ESR", {{QStringLiteral("new-window"), "新窗口"}});
    firefox.genericName = QStringLiteral("网络浏览器");
    firefox.icon = QStringLiteral("firefox-esr");
    InstalledApplication icon = app("org.example.Icon", "Icon");
    icon.icon = QStringLiteral("/opt/icons/icon.svg");
    InstalledApplication stray = app("org.example.StrayExtension", "Stray");
    // The file says "stray.png", but a bare icon name is expected without its extension. The
    // absolute path of the Icon entry keeps its ".svg".
    stray.icon = QStringLiteral("stray");
    // Must stay sorted by desktop ID, because it is compared element by element with a map that
    // iterates in that order. A new application goes at its sorted place, not at the end.
    const QList<InstalledApplication> expected{
        firefox,
        app("kde4-kate", "Kate"),
        app("org.example.BadChinese", "Fine"),
        app("org.example.Home", "家"),
        icon,
        app("org.example.OnlyHere", "OnlyHere"),
        app("org.example.Order", "First"),
        app("org.example.Plain", "Plain"),
        app("org.example.Shadow", "New"),
        stray,
        app("org.example.TryPresent", "TryPresent"),
        app("org.example.Zh", "中文"),
    };

    // Kept in the order returned, since the last check is about that order; the map below is only
    // for comparing contents.
    const QList<InstalledApplication> listed = InstalledApplications::all();
    std::map<QString, InstalledApplication> byID;
    for (const InstalledApplication& application : listed)
        byID.emplace(application.desktopID, application);
    // emplace() ignores a key that is already present, so an application listed twice would vanish
    // from the map. If Order came from both directories, the list would hold 13 entries and the
    // map 12.
    ASSERT_EQ(byID.size(), size_t(listed.size()));
    std::vector<std::string> listedByID, expectedByID;
    for (const auto& [id, application] : byID)
        listedByID.push_back(describe(application));
    for (const InstalledApplication& application : expected)
        expectedByID.push_back(describe(application));
    EXPECT_EQ(listedByID, expectedByID);

    // Compares by the rules of the default locale, not by code point, as the list is meant for
    // reading. Equal names may stand in either order.
    QCollator collator;
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [&](const auto& a, const auto& b) { return collator.compare(a.name, b.name) < 0; }));
}

TEST(InstalledApplicationIdentifiers, AreDesktopIDsOrTheirDesktopForm)
{
    // An ID with a dot is kept as it is and one without gets the prefix "desktop.". An underscore,
    // a space, non-ASCII text, an empty part between dots or an empty ID gives no identifier at
    // all.
    const std::pair<const char*, std::optional<QString>> rows[] = {
        {"org.gnome.Maps", QStringLiteral("org.gnome.Maps")},
        {"firefox-esr", QStringLiteral("desktop.firefox-esr")},
        {"code", QStringLiteral("desktop.code")},
        {"libreoffice-writer", QStringLiteral("desktop.libreoffice-writer")},
        {"kde4-kate", QStringLiteral("desktop.kde4-kate")},
        {"my_app", std::nullopt},
        {"org.example.my_app", std::nullopt},
        {"a b", std::nullopt},
        {" code", std::nullopt},
        {"应用", std::nullopt},
        {"org..example", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [id, identifier] : rows) {
        SCOPED_TRACE(id);
        EXPECT_EQ(InstalledApplicationIdentifier::forDesktopID(QString::fromUtf8(id)), identifier);
    }
    // The way back is ambiguous: the identifier may be a desktop ID itself or the prefixed form of
    // "firefox-esr". Both are returned, the literal one first.
    EXPECT_EQ(InstalledApplications::desktopIDs(QStringLiteral("desktop.firefox-esr")),
              (QStringList{"desktop.firefox-esr", "firefox-esr"}));
    EXPECT_EQ(InstalledApplications::desktopIDs(QStringLiteral("org.gnome.Maps")), QStringList{"org.gnome.Maps"});
    // Nothing follows the prefix here, so there is no second candidate, and an empty ID must not
    // appear.
    EXPECT_EQ(InstalledApplications::desktopIDs(QStringLiteral("desktop.")), QStringList{"desktop."});
}

// What a desktop, a dotfiles manager or a stray command may leave in an
// applications directory: the listing ends at once, with memory of its own
// size, and lists only the entries that are files of the tree.
TEST_F(InstalledApplicationsTest, ListingEndsOnAnyTree)
{
    const QString home = directory(Place::home) + QStringLiteral("/applications");
    // Lies outside the applications directories, so its entry can be reached only through the
    // links made below.
    const QString elsewhere = environment.root() + QStringLiteral("/elsewhere");
    write({{Place::home, "plain.desktop", "Name=Plain\nExec=true\n"}});
    writeFile(elsewhere + QStringLiteral("/linked.desktop"),
              "[Desktop Entry]\nType=Application\nName=Linked\nExec=true\n");
    // Each level nests one directory deeper: level 1 is d/level1.desktop, level 2 is
    // d/d/level2.desktop, down to level 10.
    QString deep = home;
    for (int level = 1; level <= 10; ++level) {
        deep += QStringLiteral("/d");
        writeFile(deep + QStringLiteral("/level%1.desktop").arg(level),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Level%1\nExec=true\n").arg(level).toUtf8());
    }
    // Each row makes one obstacle at the given path and returns whether that worked. Of these only
    // file-link is expected in the listing: a link to a regular file counts, while the linked
    // directory is not entered, so "elsewhere-linked" must not appear.
    const struct {
        const char* name;
        std::function<bool(const QString& path)> make;
    } hostile[] = {
        {"root", [](const QString& path) { return QFile::link(QStringLiteral("/"), path); }},
        {"self", [](const QString& path) { return QFile::link(QStringLiteral("."), path); }},
        {"parent", [](const QString& path) { return QFile::link(QStringLiteral(".."), path); }},
        {"elsewhere", [&](const QString& path) { return QFile::link(elsewhere, path); }},
        {"zero.desktop", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
        {"fifo.desktop", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"file-link.desktop", [&](const QString& path) { return QFile::link(elsewhere + "/linked.desktop", path); }},
        {"huge.desktop",
         [](const QString& path) {
             // 300 MB of one Comment line, sparse so that the test stays cheap.
             QFile file(path);
             // The start is a complete, valid entry, so only the file's size can keep "huge" out
             // of the list. The resize adds a hole that reads as zero bytes with no line end.
             return file.open(QIODevice::WriteOnly) &&
                    file.write("[Desktop Entry]\nType=Application\nName=Huge\nExec=true\nComment=") > 0 &&
                    file.resize(300 * 1024 * 1024);
         }},
    };
    // Stops at once when an obstacle cannot be made; otherwise the test would pass without having
    // met it.
    for (const auto& [name, make] : hostile) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(make(home + QLatin1Char('/') + QString::fromUtf8(name)));
    }
    // A file name that is not UTF-8 names no desktop-file ID.
    const QByteArray notUtf8 = QFile::encodeName(home) + "/\xff\xfe.desktop";
    // Uses the system call because the name has to reach the file system as these exact bytes,
    // which a QString cannot carry reliably.
    const int fd = ::open(notUtf8.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray body = "[Desktop Entry]\nType=Application\nName=NotText\nExec=true\n";
    ASSERT_EQ(::write(fd, body.constData(), size_t(body.size())), body.size());
    ::close(fd);

    QStringList listed;
    for (const InstalledApplication& application : InstalledApplications::all())
        listed.append(application.desktopID);
    // Both sides are sorted by ID, since this test is about which entries appear and not about
    // their order.
    listed.sort();
    QStringList expected{QStringLiteral("file-link"), QStringLiteral("plain")};
    QString id = QStringLiteral("d");
    // Level 1 gives "d-level1", level 2 "d-d-level2". Levels past the limit exist on disk but must
    // be missing, so the limit has to stay below 10 for this to test the cut; above 10 it would
    // expect files that were not written.
    for (int level = 1; level <= DesktopEntryFiles::depthLimit; ++level) {
        expected.append(id + QStringLiteral("-level%1").arg(level));
        id += QStringLiteral("-d");
    }
    expected.sort();
    EXPECT_EQ(listed, expected);
}
