/*
 * Checks where desktop widgets land on one or more screens, using fixed screen rectangles and
 * expected pixel positions worked out from the widget grid. Tables of cases drive the placing of
 * new widgets, the separating of stored ones that overlap, and drops after a drag; single tests
 * cover screens that move, vanish or return, and what survives the trip through JSON. A placement
 * call gets the widget, the screens and mostly the widgets already there, and returns a changed
 * copy, so tests that build up a desktop append or reassign that result before the next call. The
 * last table checks the text line that asks for a new widget of a given size.
 */
#include "AddWidgetRequest.h"
#include "PlacedWidget.h"
#include "ScreenPlacement.h"
#include "WidgetGrid.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using WidgetKit::WidgetFamily;

const QRect desktop(0, 0, 1280, 1024);
// The free area is 1280 × 984, which gives the grid six columns, with left edges at 1086, 892,
// 698, 504, 310 and 116, and four rows, with tops at 24, 230, 436 and 642.
const DesktopScreen primary{QStringLiteral("HDMI-1"), desktop, desktop.adjusted(0, 0, 0, -40)}; // a bottom panel
// Starts where the primary ends, so a desktop x here is the screen x plus 1280. Its rightmost
// column is at 1024 - 24 - 170 = 830, counted from its own left edge.
const DesktopScreen beside{QStringLiteral("DP-2"), QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768)};

// With a screen name, the position counts from that screen's top left corner. With the default
// empty name it is a position on the whole desktop, as older files stored it.
PlacedWidget widget(const char* id, WidgetFamily family, QPoint position = {}, const QString& screen = {})
{
    PlacedWidget result = PlacedWidget::make(QStringLiteral("QuilloWidget27"), family, position);
    result.id = QString::fromLatin1(id);
    result.screen = screen;
    return result;
}

// Joins the resolved desktop position with the displayed size, rounded to whole pixels, so that
// widgets can be compared as rectangles whichever screen they are on.
QRect onDesktop(const PlacedWidget& placed, const QList<DesktopScreen>& screens)
{
    return QRect(ScreenPlacement::desktopPosition(placed, screens), WidgetKit::displaySize(placed.family).toSize());
}

} // namespace

struct FirstPlace {
    // The lambda at the instantiation turns this into the test's name, so it has to be unique
    // within its table and hold only letters, digits and underscores.
    const char* name;
    // Placed one after the other in this order before the tested widget, so the order decides
    // which cells are taken.
    QList<WidgetFamily> before;
    WidgetFamily added;
    QPoint expected;
};

class WidgetGridFirstPlace : public ::testing::TestWithParam<FirstPlace> {};

// The right edge of the grid is 24 points in from the screen's; cells are
// 194 × 206 points, and a medium or large widget fills two columns.
TEST_P(WidgetGridFirstPlace, FillsTheRightmostColumnFromTheTopFirst)
{
    // Each widget is placed against those before it, as a user adding them one by one would do.
    // The results are dereferenced unchecked, so a row may list only widgets that fit on the
    // primary.
    QList<PlacedWidget> placed;
    for (const WidgetFamily family : GetParam().before) {
        PlacedWidget before = widget("B", family);
        // Replaces the shared id "B" with the index in the list, so that no two widgets on the
        // desktop have the same id.
        before.id = QString::number(placed.size());
        placed.append(*ScreenPlacement::placedNew(before, {primary}, placed));
    }

    const auto added = ScreenPlacement::placedNew(widget("NEW", GetParam().added), {primary}, placed);

    ASSERT_TRUE(added);
    EXPECT_EQ(added->screen, primary.name);
    EXPECT_EQ(added->position, GetParam().expected);
}

// A small widget is 170 wide, so its x is 1280 - 24 - 170 = 1086, and a column further left is 194
// less. Four small widgets fill the right column, which pushes a large one to the next two, at
// 1086 - 2 × 194 = 698. In the last row the cell at 892, 230 is free too, but the right column is
// filled downwards first, giving 24 + 2 × 206 = 436.
INSTANTIATE_TEST_SUITE_P(
    WidgetHostDesktopPlacement, WidgetGridFirstPlace,
    ::testing::Values(
        FirstPlace{"smallOnAnEmptyScreen", {}, WidgetFamily::systemSmall, {1086, 24}},
        FirstPlace{"largeOnAnEmptyScreen", {}, WidgetFamily::systemLarge, {892, 24}},
        FirstPlace{"smallUnderASmall", {WidgetFamily::systemSmall}, WidgetFamily::systemSmall, {1086, 230}},
        FirstPlace{"mediumUnderASmall", {WidgetFamily::systemSmall}, WidgetFamily::systemMedium, {892, 230}},
        FirstPlace{"largeBesideAFullColumn",
                   {WidgetFamily::systemSmall, WidgetFamily::systemSmall, WidgetFamily::systemSmall,
                    WidgetFamily::systemSmall},
                   WidgetFamily::systemLarge,
                   {698, 24}},
        FirstPlace{"smallInTheGapBesideAMedium",
                   {WidgetFamily::systemMedium, WidgetFamily::systemSmall},
                   WidgetFamily::systemSmall,
                   {1086, 436}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostDesktopPlacement, NewWidgetsNeverOverlapAndStayOnTheFreeArea)
{
    // A large widget takes four cells, a small one takes one and a medium one two, so three rounds
    // of this list take 3 × 7 = 21 cells.
    const QList<WidgetFamily> families{WidgetFamily::systemLarge, WidgetFamily::systemSmall,
                                       WidgetFamily::systemMedium};
    QList<PlacedWidget> placed;
    // Nine of them take 21 of the 24 cells.
    for (int i = 0; i < 9; ++i) {
        PlacedWidget next = widget("N", families[i % 3]);
        next.id = QString::number(i);
        next = *ScreenPlacement::placedNew(next, {primary}, placed);
        const QRect rect = onDesktop(next, {primary});
        EXPECT_TRUE(primary.available.contains(rect)) << i;
        // Comparing with the earlier widgets is enough to cover every pair, since each widget
        // joins the list only after its own check.
        for (const PlacedWidget& other : placed)
            EXPECT_FALSE(onDesktop(other, {primary}).intersects(rect)) << i << " and " << other.id.toStdString();
        placed.append(next);
    }
}

// Adding until nothing fits, on 1280 × 800 as openbox leaves it: the last
// large one finds no place anywhere and is not placed over the others.
TEST(WidgetHostDesktopPlacement, AddingUntilTheDesktopIsFullNeverCoversAWidget)
{
    // At this height a fourth row, starting at 642, would run past the bottom edge, so the grid
    // has three rows of six columns, 18 cells.
    const DesktopScreen small{QStringLiteral("HDMI-1"), QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)};
    // These seven take 12 of the 18 cells. The order matters: it scatters the six cells left over
    // so that no free block of two by two remains for a large widget.
    const QList<WidgetFamily> families{WidgetFamily::systemSmall, WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                       WidgetFamily::systemLarge, WidgetFamily::systemSmall, WidgetFamily::systemSmall,
                                       WidgetFamily::systemMedium};
    QList<PlacedWidget> placed;
    for (const WidgetFamily family : families) {
        PlacedWidget next = widget("N", family);
        next.id = QString::number(placed.size());
        const auto added = ScreenPlacement::placedNew(next, {small}, placed);
        ASSERT_TRUE(added) << placed.size();
        placed.append(*added);
    }

    // Both calls get the same full desktop. Only the second screen in the list makes the
    // difference, which shows that the refusal comes from lack of room and not from the widget.
    EXPECT_FALSE(ScreenPlacement::placedNew(widget("LAST", WidgetFamily::systemLarge), {small}, placed));
    EXPECT_TRUE(ScreenPlacement::placedNew(widget("LAST", WidgetFamily::systemLarge), {small, beside}, placed));
}

struct NewPlace {
    const char* name;
    QList<DesktopScreen> screens;
    QList<PlacedWidget> before;
    // Empty when no screen has room. Desktop coordinates tell the two screens apart, where the
    // position on the screen would be the same 36, 24 on both.
    std::optional<QPoint> expected; // on the desktop
    QString screen;
};

class NewWidget : public ::testing::TestWithParam<NewPlace> {};

TEST_P(NewWidget, GoesToTheFirstScreenWithRoomThePrimaryFirst)
{
    const auto added =
        ScreenPlacement::placedNew(widget("NEW", WidgetFamily::systemSmall), GetParam().screens, GetParam().before);

    // Past this check both optionals are set or both are empty, so after the early return the
    // expected value can be dereferenced as well.
    ASSERT_EQ(added.has_value(), GetParam().expected.has_value());
    if (!added)
        return;
    EXPECT_EQ(added->screen, GetParam().screen);
    EXPECT_EQ(ScreenPlacement::desktopPosition(*added, GetParam().screens), *GetParam().expected);
}

// Has room for exactly one small widget: the only column starts at 230 - 24 - 170 = 36 and the
// only row at 24. One widget therefore makes the screen full.
const DesktopScreen tiny{QStringLiteral("tiny"), QRect(0, 0, 230, 230), QRect(0, 0, 230, 230)};
const DesktopScreen tinyBeside{QStringLiteral("tiny-2"), QRect(230, 0, 230, 230), QRect(230, 0, 230, 230)};

// On the second tiny screen the same place 36, 24 becomes 230 + 36 = 266 on the desktop. An empty
// list of screens has to give no place, just as a full desktop does.
INSTANTIATE_TEST_SUITE_P(
    WidgetHostDesktopPlacement, NewWidget,
    ::testing::Values(NewPlace{"onTheEmptyPrimary", {tiny, tinyBeside}, {}, QPoint(36, 24), QStringLiteral("tiny")},
                      NewPlace{"besideAFullPrimary",
                               {tiny, tinyBeside},
                               {widget("A", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny"))},
                               QPoint(266, 24),
                               QStringLiteral("tiny-2")},
                      NewPlace{"nowhereOnAFullDesktop",
                               {tiny, tinyBeside},
                               {widget("A", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny")),
                                widget("B", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny-2"))},
                               std::nullopt,
                               {}},
                      NewPlace{"nowhereWithoutScreens", {}, {}, std::nullopt, {}}),
    [](const auto& row) { return std::string(row.param.name); });

struct Overlap {
    const char* name;
    QList<PlacedWidget> stored;
    // Matched by index with the stored widgets, so the result has to keep their order even when
    // one of them moves.
    QList<QPoint> expected; // on the desktop, in the same order
};

class OverlappingWidgets : public ::testing::TestWithParam<Overlap> {};

// Files of older hosts may have widgets over each other.
TEST_P(OverlappingWidgets, MoveToAFreePlaceOrStay)
{
    const QList<PlacedWidget> apart = ScreenPlacement::apart(GetParam().stored, {tiny, tinyBeside});

    QList<QPoint> positions;
    for (const PlacedWidget& placed : apart)
        positions.append(ScreenPlacement::desktopPosition(placed, {tiny, tinyBeside}));
    EXPECT_EQ(positions, GetParam().expected);
}

// The earlier widget in the list keeps its place and the later one gives way. B at 50, 30 covers
// A, and the first tiny screen has no second place, so B goes to 266, 24. When both screens are
// full, C stays at 40, 40 over A, because a stored widget is not dropped for lack of room.
INSTANTIATE_TEST_SUITE_P(
    WidgetHostDesktopPlacement, OverlappingWidgets,
    ::testing::Values(Overlap{"apartStayApart",
                              {widget("A", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny")),
                               widget("B", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny-2"))},
                              {QPoint(36, 24), QPoint(266, 24)}},
                      Overlap{"theLaterMovesToTheFreeScreen",
                              {widget("A", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny")),
                               widget("B", WidgetFamily::systemSmall, {50, 30}, QStringLiteral("tiny"))},
                              {QPoint(36, 24), QPoint(266, 24)}},
                      Overlap{"anOlderDesktopPositionToo",
                              {widget("A", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny")),
                               widget("B", WidgetFamily::systemSmall, {40, 40})},
                              {QPoint(36, 24), QPoint(266, 24)}},
                      Overlap{"withNoRoomItStays",
                              {widget("A", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny")),
                               widget("B", WidgetFamily::systemSmall, {36, 24}, QStringLiteral("tiny-2")),
                               widget("C", WidgetFamily::systemSmall, {40, 40}, QStringLiteral("tiny"))},
                              {QPoint(36, 24), QPoint(266, 24), QPoint(40, 40)}}),
    [](const auto& row) { return std::string(row.param.name); });

struct Drop {
    const char* name;
    // Where the dragged widget's top left corner is when let go, in desktop coordinates, unlike
    // the expected position, which counts from the screen it lands on.
    QPoint desktopTopLeft;
    std::optional<QPoint> expected; // on the screen
    QString screen;
};

class DraggedWidget : public ::testing::TestWithParam<Drop> {};

TEST_P(DraggedWidget, SnapsToTheNearestFreePlaceOfTheScreenUnderIt)
{
    // Takes the top right cell of the primary, so that a drop there has to look for another place.
    const PlacedWidget other = widget("OTHER", WidgetFamily::systemSmall, {1086, 24}, primary.name);
    const PlacedWidget moving = widget("MOVING", WidgetFamily::systemSmall, {1086, 230}, primary.name);

    // The list includes the moving widget itself, and its old place must not count as taken, or a
    // drop back onto itself would send it elsewhere.
    const auto dropped =
        ScreenPlacement::dropped(moving, GetParam().desktopTopLeft, {primary, beside}, {other, moving});

    ASSERT_EQ(dropped.has_value(), GetParam().expected.has_value());
    if (!dropped)
        return;
    EXPECT_EQ(dropped->position, *GetParam().expected);
    EXPECT_EQ(dropped->screen, GetParam().screen);
}

// A drop at 1080, 30 is nearest to the cell at 1086, 24, which is taken. The cell at 892, 24 is
// 188 away to the left and the one at 1086, 230 is 200 away downwards, so the left one wins. A
// drop at 1500, 300 is 220, 300 on the second screen, whose nearest cell is 248, 230.
INSTANTIATE_TEST_SUITE_P(
    WidgetHostDesktopPlacement, DraggedWidget,
    ::testing::Values(Drop{"nearAPlace", {880, 240}, QPoint(892, 230), QStringLiteral("HDMI-1")},
                      Drop{"ontoTheOther", {1080, 30}, QPoint(892, 24), QStringLiteral("HDMI-1")},
                      Drop{"ontoItself", {1090, 226}, QPoint(1086, 230), QStringLiteral("HDMI-1")},
                      Drop{"ontoTheOtherScreen", {1500, 300}, QPoint(248, 230), QStringLiteral("DP-2")},
                      Drop{"offEveryScreen", {-600, -600}, std::nullopt, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostDesktopPlacement, AWidgetKeepsItsPlaceOnItsScreenWhereverTheScreenIs)
{
    const PlacedWidget onBeside = widget("B", WidgetFamily::systemSmall, {830, 24}, beside.name);
    // The same name with another rectangle: a widget finds its screen by name, so only the desktop
    // position changes, from 1280 + 830 = 2110 to -1024 + 830 = -194.
    const DesktopScreen movedLeft{beside.name, QRect(-1024, 0, 1024, 768), QRect(-1024, 0, 1024, 768)};

    EXPECT_EQ(ScreenPlacement::settled(onBeside, {primary, movedLeft}, {onBeside}), onBeside);
    EXPECT_EQ(ScreenPlacement::desktopPosition(onBeside, {primary, beside}), QPoint(2110, 24));
    EXPECT_EQ(ScreenPlacement::desktopPosition(onBeside, {primary, movedLeft}), QPoint(-194, 24));
}

TEST(WidgetHostDesktopPlacement, AWidgetWhoseScreenIsGoneStandsInOnAFreePlaceOfThePrimary)
{
    const PlacedWidget onPrimary = widget("A", WidgetFamily::systemSmall, {1086, 24}, primary.name);
    const PlacedWidget onGone = widget("B", WidgetFamily::systemSmall, {1086, 24}, beside.name);

    const PlacedWidget moved = ScreenPlacement::settled(onGone, {primary}, {onPrimary, onGone});

    EXPECT_EQ(moved.screen, beside.name);
    EXPECT_EQ(moved.position, onGone.position);
    EXPECT_EQ(ScreenPlacement::desktopPosition(moved, {primary}), QPoint(1086, 230));
}

// A screen unplugged and plugged in again, step by step: the screens there
// at each step, and where the widget of the second screen is then.
TEST(WidgetHostDesktopPlacement, AWidgetGoesBackToItsScreenWhenItReturns)
{
    const PlacedWidget onPrimary = widget("A", WidgetFamily::systemSmall, {1086, 24}, primary.name);
    PlacedWidget onBeside = widget("B", WidgetFamily::systemSmall, {830, 24}, beside.name);
    const struct {
        const char* name;
        QList<DesktopScreen> screens;
        QPoint expected;
    } steps[] = {
        {"both", {primary, beside}, QPoint(2110, 24)},       {"unplugged", {primary}, QPoint(1086, 230)},
        {"back", {primary, beside}, QPoint(2110, 24)},       {"unpluggedAgain", {primary}, QPoint(1086, 230)},
        {"backAsTheOnlyScreen", {beside}, QPoint(2110, 24)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Holds the widgets whose screen is there at this step, plus the tested one in any case.
        // In the last step A is left out, since the primary is gone.
        QList<PlacedWidget> desktop;
        for (const PlacedWidget& placed : {onPrimary, onBeside})
            if (std::any_of(step.screens.begin(), step.screens.end(),
                            [&](const DesktopScreen& screen) { return screen.name == placed.screen; }) ||
                placed.id == onBeside.id)
                desktop.append(placed);
        onBeside = ScreenPlacement::settled(onBeside, step.screens, desktop);
        EXPECT_EQ(ScreenPlacement::desktopPosition(onBeside, step.screens), step.expected);
        EXPECT_EQ(onBeside.screen, beside.name);
        EXPECT_EQ(onBeside.position, QPoint(830, 24));
        // What the file keeps reads back the same.
        EXPECT_EQ(PlacedWidget::fromJson(onBeside.toJson()), onBeside);
    }
}

TEST(WidgetHostDesktopPlacement, AStandInPlaceTakenMeanwhileIsGivenUp)
{
    PlacedWidget onGone = widget("B", WidgetFamily::systemSmall, {830, 24}, beside.name);
    // A place remembered from an earlier time without the second screen, now covered by A. It may
    // be reused only while it is free, so the widget moves one cell down, and its position on its
    // own screen is not touched.
    onGone.standIns.insert(primary.name, {1086, 24});
    const PlacedWidget there = widget("A", WidgetFamily::systemSmall, {1086, 24}, primary.name);

    const PlacedWidget moved = ScreenPlacement::settled(onGone, {primary}, {there, onGone});

    EXPECT_EQ(ScreenPlacement::desktopPosition(moved, {primary}), QPoint(1086, 230));
    EXPECT_EQ(moved.position, onGone.position);
}

TEST(WidgetHostDesktopPlacement, ADraggedWidgetBelongsWhereItIsLetGo)
{
    PlacedWidget standingIn = widget("B", WidgetFamily::systemSmall, {830, 24}, beside.name);
    // Starts as a widget shown on the primary in place of its missing screen. Dragging it is a
    // choice of a new home: the drop rewrites its screen and clears the remembered places, so it
    // no longer goes back when the other screen returns.
    standingIn.standIns.insert(primary.name, {1086, 230});

    const auto dropped = ScreenPlacement::dropped(standingIn, {400, 400}, {primary}, {standingIn});

    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->screen, primary.name);
    EXPECT_TRUE(dropped->standIns.isEmpty());
}

TEST(WidgetHostDesktopPlacement, WidgetsOfOlderFilesKeepTheirDesktopPositionWhileAScreenHoldsIt)
{
    // Neither has a screen name. The first lies within the primary and comes back unchanged,
    // although 300, 200 is not on the grid; the second lies far outside.
    const PlacedWidget kept = widget("A", WidgetFamily::systemSmall, {300, 200});
    const PlacedWidget lost = widget("B", WidgetFamily::systemSmall, {5000, 200});

    EXPECT_EQ(ScreenPlacement::settled(kept, {primary}, {kept, lost}), kept);
    EXPECT_EQ(ScreenPlacement::desktopPosition(kept, {primary}), QPoint(300, 200));
    const PlacedWidget moved = ScreenPlacement::settled(lost, {primary}, {kept, lost});
    // Unlike a widget whose named screen is missing, this one has no home to return to, so its
    // screen and position are rewritten to the first free place of the primary.
    EXPECT_EQ(moved.screen, primary.name);
    EXPECT_EQ(moved.position, QPoint(1086, 24));
}

TEST(WidgetHostDesktopPlacement, TheScreenAndTheShadowSwitchReadBack)
{
    PlacedWidget placed = widget("A", WidgetFamily::systemMedium, {892, 230}, primary.name);
    // Set to false because true is what a missing key reads as; a switch lost in writing would
    // otherwise go unnoticed.
    placed.textShadow = false;

    placed.standIns.insert(beside.name, {248, 24});
    EXPECT_EQ(PlacedWidget::fromJson(placed.toJson()), placed);
    // Files of hosts before them have none: a desktop position, the shadow on.
    const auto older = PlacedWidget::fromJson(
        QJsonDocument::fromJson(R"({"id": "W", "kind": "K", "family": "small", "x": 40, "y": 50, "configuration": {}})")
            .object());
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->screen.isEmpty());
    EXPECT_TRUE(older->textShadow);
    EXPECT_FALSE(PlacedWidget::fromJson(QJsonDocument::fromJson(R"({"id": "W", "kind": "K", "family": "small",
        "x": 40, "y": 50, "configuration": {}, "textShadow": "yes"})")
                                            .object()));
    EXPECT_FALSE(PlacedWidget::fromJson(QJsonDocument::fromJson(R"({"id": "W", "kind": "K", "family": "small",
        "x": 40, "y": 50, "configuration": {}, "standIns": {"DP-2": {"x": "left"}}})")
                                            .object()));
}

struct AddLine {
    const char* name;
    QByteArray line;
    // Empty when the line must not be taken as a request for a widget.
    std::optional<WidgetFamily> family;
};

class AddWidgetLine : public ::testing::TestWithParam<AddLine> {};

TEST_P(AddWidgetLine, NamesOneOfTheThreeDesktopSizes)
{
    EXPECT_EQ(AddWidgetRequest::family(GetParam().line), GetParam().family);
}

// The first row feeds the output of message back into family, so writer and reader have to agree;
// the others spell the line out. The closing newline is part of a valid line, so "addWidget small"
// without it is refused, as are a size the desktop does not offer and a different command.
INSTANTIATE_TEST_SUITE_P(WidgetHostDesktopPlacement, AddWidgetLine,
                         ::testing::Values(AddLine{"small", AddWidgetRequest::message(WidgetFamily::systemSmall),
                                                   WidgetFamily::systemSmall},
                                           AddLine{"medium", "addWidget medium\n", WidgetFamily::systemMedium},
                                           AddLine{"large", "addWidget large\n", WidgetFamily::systemLarge},
                                           AddLine{"extraLarge", "addWidget extraLarge\n", std::nullopt},
                                           AddLine{"unfinished", "addWidget small", std::nullopt},
                                           AddLine{"other", "reloadAllTimelines\n", std::nullopt}),
                         [](const auto& row) { return std::string(row.param.name); });
