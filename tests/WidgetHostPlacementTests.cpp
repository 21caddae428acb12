/*
 * Checks how placed widgets are kept on disk and how the host uses and updates that file. The
 * first group works on PlacementStore alone: the path, the round trip, a save that fails half way,
 * and files that cannot be read. The second runs a host inside the test process on the same file,
 * changes its widgets through its methods and reads the file again through a new store. A test
 * that needs stored widgets writes them before startHost(), as the host loads them when it starts.
 */
#include "PlacementStore.h"
#include "TestEnvironment.h"
#include "WidgetGrid.h"
#include "WidgetHostApplication.h"
#include "WidgetWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

using WidgetKit::EntityValue;
using WidgetKit::SystemShortcut;
using WidgetKit::WidgetFamily;

// Spelled out by hand and not asked of PlacementStore, so that the default path can be tested
// against it.
QString storePath(const TestEnvironment& environment)
{
    return environment.root() + QStringLiteral("/XDG_DATA_HOME/quillo/widget-host/widgets.json");
}

// Each call gives the same position, (300, 200), so two of these lie over each other unless a test
// moves one. The caller picks the id, to find the window by it later.
PlacedWidget placed(const char* id, const char* kind, WidgetFamily family)
{
    return {QString::fromLatin1(id), QString::fromLatin1(kind), family, QPoint(300, 200), {}, {}, true, {}};
}

// Shows what a save or a load leaves next to the store file, such as a temporary or a kept copy.
QStringList entriesBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
}

} // namespace

TEST(WidgetHostPlacement, TheDefaultFileIsInTheDataHome)
{
    const TestEnvironment environment;
    EXPECT_EQ(PlacementStore::defaultPath(), storePath(environment));
}

TEST(WidgetHostPlacement, WidgetsReadBackAsSaved)
{
    const TestEnvironment environment;
    const PlacementStore store(storePath(environment));
    // The x of -40 checks that a position left of the origin survives the round trip.
    PlacedWidget first = PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetFamily::systemMedium, {-40, 900});
    // The two entries hold different value types, so the file must also record which type each one
    // is.
    first.configuration.insert(QStringLiteral("folder"), EntityValue{QStringLiteral("F1"), QStringLiteral("工作")});
    first.configuration.insert(
        QStringLiteral("slot3"),
        SystemShortcut{QStringLiteral("org.gnome.Calculator:new-window"), QStringLiteral("计算器")});
    const QList<PlacedWidget> widgets{first, placed("W2", "QuilloWidget", WidgetFamily::systemLarge)};

    ASSERT_TRUE(store.save(widgets));
    const PlacementStore::Loaded loaded = store.load();

    EXPECT_EQ(loaded.state, PlacementStore::Loaded::State::read);
    EXPECT_EQ(loaded.widgets, widgets);
    // make() gives a widget its own id, which has to parse as a UUID.
    EXPECT_FALSE(QUuid::fromString(first.id).isNull());
}

TEST(WidgetHostPlacement, ASaveReplacesTheWholeFileOrNothing)
{
    const TestEnvironment environment;
    const PlacementStore store(storePath(environment));
    const QList<PlacedWidget> before{placed("W1", "QuilloWidget27", WidgetFamily::systemSmall)};
    ASSERT_TRUE(store.save(before));
    // An empty list is a valid save: it must replace the earlier widget and not be taken for
    // nothing to do.
    ASSERT_TRUE(store.save({}));
    EXPECT_EQ(store.load().widgets, QList<PlacedWidget>());
    ASSERT_TRUE(store.save(before));

    QList<PlacedWidget> many;
    for (int i = 0; i < 200; ++i)
        many.append(placed("W", "QuilloWidget27", WidgetFamily::systemSmall));
    {
        // The limit leaves room for the present file plus 100 bytes, far less than 200 widgets
        // need, so writing fails part way. It holds only inside this block.
        const FileSizeLimit limit(QFileInfo(storePath(environment)).size() + 100);
        EXPECT_FALSE(store.save(many));
    }

    EXPECT_EQ(store.load().widgets, before);
    // A failed save must also clean up: a partly written file left beside the store would show up
    // as a second entry.
    EXPECT_EQ(entriesBeside(storePath(environment)), QStringList{QStringLiteral("widgets.json")});
}

struct Unreadable {
    const char* name;
    QByteArray bytes;
};

class UnreadablePlacements : public ::testing::TestWithParam<Unreadable> {};

// Loading changes the disk here: the file is moved to a new name with its bytes intact, so that a
// later save cannot overwrite what the person had.
TEST_P(UnreadablePlacements, AreKeptAsideAndTheHostStartsEmpty)
{
    const TestEnvironment environment;
    const QString path = storePath(environment);
    writeFile(path, GetParam().bytes);

    const PlacementStore::Loaded loaded = PlacementStore(path).load();

    EXPECT_EQ(loaded.state, PlacementStore::Loaded::State::unreadable);
    EXPECT_TRUE(loaded.widgets.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo(loaded.keptAside).fileName().startsWith(QStringLiteral("widgets.json.unreadable-")));
    EXPECT_EQ(readFileBytes(loaded.keptAside), GetParam().bytes);
}

// Each row breaks one rule: JSON cut short, another version, no list, a widget without an id, a
// family or a value type that is not known. In the last three, one bad widget is enough to refuse
// the whole file. The row's name becomes part of the test's name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    WidgetHostPlacement, UnreadablePlacements,
    ::testing::Values(
        Unreadable{"notJson", "{\"version\": 1, \"widgets\": ["},
        Unreadable{"otherVersion", R"({"version": 2, "widgets": []})"}, Unreadable{"noList", R"({"version": 1})"},
        Unreadable{
            "widgetWithoutId",
            R"({"version": 1, "widgets": [{"kind": "K", "family": "small", "x": 0, "y": 0, "configuration": {}}]})"},
        Unreadable{
            "unknownFamily",
            R"({"version": 1, "widgets": [{"id": "W", "kind": "K", "family": "huge", "x": 0, "y": 0, "configuration": {}}]})"},
        Unreadable{"valueOfUnknownType",
                   R"({"version": 1, "widgets": [{"id": "W", "kind": "K", "family": "small", "x": 0, "y": 0,
                       "configuration": {"folder": {"type": "photo", "identifier": "F", "title": "T"}}}]})"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostPlacement, TwoUnreadableFilesAreBothKept)
{
    const TestEnvironment environment;
    const QString path = storePath(environment);
    writeFile(path, "first");
    const QString first = PlacementStore(path).load().keptAside;
    writeFile(path, "second");
    // The second load comes right after the first, so a name built from a coarse time alone could
    // repeat and replace the first copy.
    const QString second = PlacementStore(path).load().keptAside;

    EXPECT_NE(first, second);
    EXPECT_EQ(readFileBytes(first), "first");
    EXPECT_EQ(readFileBytes(second), "second");
}

// The host with the fake plug-in: its first widget kind is "FakeWidget27",
// small, medium and large; "FakeWide" is medium only.
class PlacementHost : public ::testing::Test {
protected:
    void startHost()
    {
        QString error;
        host = WidgetHostApplication::fromPlugin(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath(),
                                                 storePath(environment), &error);
        ASSERT_TRUE(host) << error.toStdString();
        // Connected before start(), since the signal may come during that call.
        QSignalSpy current(host.get(), &WidgetHostApplication::allWidgetsCurrent);
        host->start();
        // The count is looked at first because wait() sees only signals that arrive after it
        // begins; without that check an early signal would cost ten seconds and then fail.
        EXPECT_TRUE(current.count() > 0 || current.wait(10000));
    }
    // Reads through a new store each time, so tests compare what reached the disk and not what the
    // host holds in memory.
    [[nodiscard]] QList<PlacedWidget> stored() const { return PlacementStore(storePath(environment)).load().widgets; }

    // Declared before the host and so destroyed after it: the directories outlast the host that
    // uses them.
    TestEnvironment environment;
    std::unique_ptr<WidgetHostApplication> host;
};

TEST_F(PlacementHost, TheFirstStartPlacesOneSmallWidgetOfTheFirstKind)
{
    startHost();

    ASSERT_EQ(host->widgets().size(), 1);
    const PlacedWidget& widget = host->widgets().first();
    EXPECT_EQ(widget.kind, QStringLiteral("FakeWidget27"));
    EXPECT_EQ(widget.family, WidgetFamily::systemSmall);
    EXPECT_TRUE(widget.configuration.isEmpty());
    EXPECT_NE(host->window(widget.id), nullptr);
    // The widget placed by default is written at once, without waiting for a change by the person.
    EXPECT_EQ(stored(), host->widgets());
}

TEST_F(PlacementHost, AnUnreadableFileStartsAnEmptyDesktop)
{
    writeFile(storePath(environment), "not json");

    startHost();

    EXPECT_TRUE(host->widgets().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storePath(environment)));
    // The one file is the copy kept aside: the host has not written a new store file for its empty
    // desktop.
    EXPECT_EQ(entriesBeside(storePath(environment)).size(), 1);
}

TEST_F(PlacementHost, WidgetsTheBundleNoLongerServesAreKeptButNotDrawn)
{
    // Three cases: a kind that is not served, a served kind in a family it lacks (FakeWide is
    // medium only), and one that can be drawn.
    QList<PlacedWidget> before{placed("OLD", "FakeWidget", WidgetFamily::systemSmall),
                               placed("WIDE", "FakeWide", WidgetFamily::systemSmall),
                               placed("NOW", "FakeWidget27", WidgetFamily::systemLarge)};
    // Apart, so that none moves at the start.
    before[1].position = QPoint(500, 200);
    before[2].position = QPoint(700, 200);
    ASSERT_TRUE(PlacementStore(storePath(environment)).save(before));

    startHost();
    // Adding a widget makes the host save its list, which would lose the two undrawn entries if it
    // wrote only those with a window.
    const QString added = host->addWidget(QStringLiteral("FakeWide"), WidgetFamily::systemMedium);

    EXPECT_EQ(host->window(QStringLiteral("OLD")), nullptr);
    EXPECT_EQ(host->window(QStringLiteral("WIDE")), nullptr);
    ASSERT_NE(host->window(QStringLiteral("NOW")), nullptr);
    EXPECT_EQ(host->window(QStringLiteral("NOW"))->size(), QSize(364, 382));
    ASSERT_NE(host->window(added), nullptr);
    EXPECT_EQ(host->window(added)->size(), QSize(364, 170));
    const QList<PlacedWidget> after = stored();
    ASSERT_EQ(after.size(), 4);
    // The old entries come back equal and in their order, with the new one behind them.
    EXPECT_EQ(after.mid(0, 3), before);
}

TEST_F(PlacementHost, ChangesAreSaved)
{
    ASSERT_TRUE(PlacementStore(storePath(environment))
                    .save({placed("A", "FakeWidget27", WidgetFamily::systemSmall),
                           placed("B", "FakeWidget27", WidgetFamily::systemSmall)}));
    startHost();
    const WidgetKit::Configuration configuration{
        {QStringLiteral("folder"), EntityValue{QStringLiteral("F2"), QStringLiteral("游戏")}}};

    // B is changed while A is still there, so a change applied to the wrong entry would show once
    // A is gone.
    host->setConfiguration(QStringLiteral("B"), configuration);
    // Dropped near the top left corner, it goes to the grid's place there.
    host->moveWidget(QStringLiteral("B"), {12, 34});
    host->removeWidget(QStringLiteral("A"));

    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().id, QStringLiteral("B"));
    EXPECT_EQ(stored().first().configuration, configuration);
    // The grid counts from the right: its leftmost column, top row.
    const QList<QRect> places =
        WidgetGrid::places(QGuiApplication::primaryScreen()->availableGeometry(), QSize(170, 170));
    // Pairs compare x first and y second, which picks the leftmost column and then its highest
    // place, whatever order the grid lists them in.
    const QRect topLeft = *std::min_element(places.begin(), places.end(), [](const QRect& a, const QRect& b) {
        return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
    });
    EXPECT_EQ(stored().first().position, topLeft.topLeft());
    EXPECT_EQ(host->window(QStringLiteral("A")), nullptr);
}

TEST_F(PlacementHost, RemovingTheLastWidgetSaysTheDesktopIsEmpty)
{
    ASSERT_TRUE(PlacementStore(storePath(environment))
                    .save({placed("A", "FakeWidget27", WidgetFamily::systemSmall),
                           placed("B", "FakeWidget27", WidgetFamily::systemSmall)}));
    startHost();
    // Connected after the start, so only the two removals below are counted: two widgets to one
    // gives no signal, one to none gives one.
    QSignalSpy emptied(host.get(), &WidgetHostApplication::emptied);

    host->removeWidget(QStringLiteral("A"));
    EXPECT_EQ(emptied.count(), 0);
    host->removeWidget(QStringLiteral("B"));
    EXPECT_EQ(emptied.count(), 1);
}

// Files of older hosts may hold widgets over each other.
TEST_F(PlacementHost, AWidgetOverAnEarlierOneMovesToAFreePlaceAtTheStart)
{
    PlacedWidget first = placed("A", "FakeWidget27", WidgetFamily::systemSmall);
    PlacedWidget over = placed("B", "FakeWidget27", WidgetFamily::systemSmall);
    // B now starts at (320, 220), inside A, which is 170 wide and high and so reaches from (300,
    // 200) to (469, 369).
    over.position += QPoint(20, 20);
    ASSERT_TRUE(PlacementStore(storePath(environment)).save({first, over}));

    startHost();

    const QRect a = host->window(QStringLiteral("A"))->geometry();
    const QRect b = host->window(QStringLiteral("B"))->geometry();
    // The earlier widget in the list keeps its place; the later one has to give way.
    EXPECT_EQ(a.topLeft(), first.position);
    EXPECT_FALSE(a.intersects(b));
    // The move is saved during the start, so the next start finds the widgets already apart.
    EXPECT_EQ(stored(), host->widgets());
    EXPECT_EQ(stored().at(1).screen, QGuiApplication::primaryScreen()->name());
}
