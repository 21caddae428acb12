/*
 * Pins down the folder model's rules with GoogleTest: the layout and size tables, the raw strings
 * of the enums, when a slot counts as empty, and how a folder's slot list grows or is capped. Most
 * tests walk a table of expected rows or build a folder, copy it, change the copy and compare the
 * two. The slot list ties them together: its length follows from the largest of the three layouts,
 * existing slots keep their order and content, and padding is made of blank slots with fresh ids.
 * SCOPED_TRACE names the current row, since many failures share one source line.
 */
#include "DemoFolder.h"
#include "FolderLayout.h"
#include "FolderThemePreference.h"
#include "FolderWidgetSize.h"
#include "QuilloModel.h"
#include "SlotConfig.h"
#include "SlotLaunchKind.h"
#include "SlotLaunchSource.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <functional>
#include <ostream>

// Readable failure messages for the value types the checks compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stay outside the
// anonymous namespace below. Inside it they would not be found for QString.
inline void PrintTo(FolderLayout layout, std::ostream* out)
{
    *out << layout.rawValue().toStdString();
}

namespace {

using L = FolderLayout;

// The 250 milliseconds matter: a factory that rounded its time to whole seconds would fail the
// equality checks on createdAt and updatedAt.
const QDateTime pinnedNow(QDate(2025, 3, 1), QTime(8, 30, 15, 250), Qt::UTC);

// A set drops duplicates, so comparing its size with the number of slots shows whether the ids are
// unique. Two equal ids among 36 slots would give 35.
QSet<QUuid> idsOf(const QuilloModel& folder)
{
    QSet<QUuid> ids;
    for (const SlotConfig& slot : folder.slots)
        ids.insert(slot.id);
    return ids;
}

// A slot with content, so that a padding slot can never be mistaken for it.
SlotConfig namedSlot(int number)
{
    SlotConfig slot = SlotConfig::blank();
    slot.displayName = QStringLiteral("slot %1").arg(number);
    return slot;
}

// Builds the folder field by field and never calls normalize(), so the slot count may disagree
// with the layouts. Tests rely on this to start from 3 slots under a 6x6 layout, or from 70 slots,
// above the cap.
QuilloModel folderWith(int slotCount, L small, L medium, L large)
{
    QuilloModel folder;
    folder.id = QUuid::createUuid();
    folder.name = QStringLiteral("工作");
    folder.smallLayout = small;
    folder.mediumLayout = medium;
    folder.largeLayout = large;
    for (int i = 0; i < slotCount; ++i)
        folder.slots.append(namedSlot(i));
    return folder;
}

// Checks launchValue, launchSource and applicationName one by one because isEmpty() ignores them:
// a slot can be empty and still not blank. Failures are reported from inside this helper, so
// callers that loop should set a trace first.
void expectBlank(const SlotConfig& slot)
{
    EXPECT_FALSE(slot.id.isNull());
    EXPECT_EQ(slot.displayName, QString());
    EXPECT_EQ(slot.symbolName, QStringLiteral("square.dashed"));
    EXPECT_FALSE(slot.iconFileName.has_value());
    EXPECT_EQ(slot.launchKind, SlotLaunchKind::none);
    EXPECT_EQ(slot.launchValue, QString());
    EXPECT_EQ(slot.launchSource, SlotLaunchSource::app);
    EXPECT_FALSE(slot.applicationName.has_value());
    EXPECT_TRUE(slot.isEmpty());
}

// ---------------------------------------------------------------- layouts

struct LayoutRow {
    L layout;
    const char* rawValue;
    int columns;
    int rows;
    // The label puts rows before columns, the reverse of the raw value: grid3x2 has 3 columns and
    // 2 rows and reads "2 行 × 3 列".
    const char* label;
};

// Row order is part of the expectation, as the test compares row i with allCases()[i]. A new
// layout needs a row at the same position here.
const LayoutRow layoutRows[] = {
    {L::grid2x2, "grid2x2", 2, 2, "2 行 × 2 列"}, {L::grid3x2, "grid3x2", 3, 2, "2 行 × 3 列"},
    {L::grid3x3, "grid3x3", 3, 3, "3 行 × 3 列"}, {L::grid3x4, "grid3x4", 3, 4, "4 行 × 3 列"},
    {L::grid4x2, "grid4x2", 4, 2, "2 行 × 4 列"}, {L::grid4x4, "grid4x4", 4, 4, "4 行 × 4 列"},
    {L::grid6x3, "grid6x3", 6, 3, "3 行 × 6 列"}, {L::grid7x3, "grid7x3", 7, 3, "3 行 × 7 列"},
    {L::grid9x4, "grid9x4", 9, 4, "4 行 × 9 列"}, {L::grid6x6, "grid6x6", 6, 6, "6 行 × 6 列"},
    {L::grid8x8, "grid8x8", 8, 8, "8 行 × 8 列"},
};

TEST(FolderLayoutTest, EveryCaseHasItsGridRawValueAndLabel)
{
    // Stops the test on a count mismatch, because the loop indexes allCases() by row and could
    // otherwise read past its end.
    ASSERT_EQ(L::allCases().size(), std::size(layoutRows));
    for (std::size_t i = 0; i < std::size(layoutRows); ++i) {
        const LayoutRow& row = layoutRows[i];
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(L::allCases()[i], row.layout) << "cases are listed in declaration order";
        EXPECT_EQ(row.layout.columns(), row.columns);
        EXPECT_EQ(row.layout.rows(), row.rows);
        EXPECT_EQ(row.layout.slotCount(), row.columns * row.rows);
        EXPECT_EQ(row.layout.rawValue(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.layout.id(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.layout.label(), QString::fromUtf8(row.label));
        // Parsing has two overloads, one for QString and one for std::string_view. Both must lead
        // back to the same layout.
        EXPECT_EQ(L::fromRawValue(QString::fromLatin1(row.rawValue)), row.layout);
        EXPECT_EQ(L::fromRawValue(std::string_view(row.rawValue)), row.layout);
    }
}

TEST(FolderLayoutTest, RawValuesMatchExactly)
{
    // Covers wrong case, a space at either end, a capital X alone, a well-formed grid that is not
    // a case (5x5), a missing prefix and empty text. Parsing neither trims nor folds case.
    for (const char* text : {"Grid3x3", "GRID3X3", "grid3x3 ", " grid3x3", "grid3X3", "grid5x5", "3x3", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(L::fromRawValue(QString::fromLatin1(text)).has_value());
        EXPECT_FALSE(L::fromRawValue(std::string_view(text)).has_value());
    }
}

TEST(FolderLayoutTest, LargestLayoutIsTheSlotCap)
{
    // Takes the maximum over the real cases, so adding a layout above 8 × 8 = 64 slots fails here
    // until the cap is reconsidered. The next largest, 6x6 and 9x4, have 36.
    int largest = 0;
    for (const L layout : L::allCases())
        largest = std::max(largest, layout.slotCount());
    EXPECT_EQ(largest, 64);
    EXPECT_EQ(L::maximumSlotCount, 64);
}

struct SizeRow {
    FolderWidgetSize size;
    const char* rawValue;
    QList<FolderLayout> layouts;
    FolderLayout defaultLayout;
};

TEST(FolderWidgetSizeTest, EachSizeAllowsItsLayoutsInOrder)
{
    // QList equality also compares order. A layout may serve two sizes, as grid4x4 does for small
    // and large, and the default need not come first: medium's is its third entry.
    const SizeRow rows[] = {
        {FolderWidgetSize::small, "small", {L::grid2x2, L::grid3x3, L::grid4x4}, L::grid3x3},
        {FolderWidgetSize::medium, "medium", {L::grid4x2, L::grid6x3, L::grid7x3, L::grid9x4}, L::grid7x3},
        {FolderWidgetSize::large, "large", {L::grid4x4, L::grid6x6, L::grid8x8}, L::grid6x6},
    };
    ASSERT_EQ(FolderWidgetSize::allCases().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const SizeRow& row = rows[i];
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(FolderWidgetSize::allCases()[i], row.size);
        EXPECT_EQ(row.size.rawValue(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.size.id(), QLatin1String(row.rawValue));
        EXPECT_EQ(FolderWidgetSize::fromRawValue(QString::fromLatin1(row.rawValue)), row.size);
        EXPECT_EQ(row.size.layouts(), row.layouts);
        EXPECT_EQ(row.size.defaultLayout(), row.defaultLayout);
    }
    EXPECT_FALSE(FolderWidgetSize::fromRawValue(u"Small").has_value());
    EXPECT_FALSE(FolderWidgetSize::fromRawValue(u"extraLarge").has_value());
}

// grid3x2 and grid3x4 are valid cases that parse from their raw values, yet no size offers them. A
// folder can therefore hold one only if the field is set without setLayout().
TEST(FolderWidgetSizeTest, UnlistedLayoutsBelongToNoSize)
{
    for (const FolderWidgetSize size : FolderWidgetSize::allCases()) {
        SCOPED_TRACE(size.rawValue().toStdString());
        EXPECT_FALSE(size.layouts().contains(L::grid3x2));
        EXPECT_FALSE(size.layouts().contains(L::grid3x4));
    }
}

// ---------------------------------------------------------------- plain enums

template <typename Enum> void expectRawValues(const QStringList& names)
{
    // Works for any enum that has the free templates allCases and fromRawValue and a rawValue
    // overload. The names must be given in declaration order.
    const auto cases = allCases<Enum>();
    ASSERT_EQ(qsizetype(cases.size()), names.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(names[qsizetype(i)].toStdString());
        EXPECT_EQ(rawValue(cases[i]), names[qsizetype(i)]);
        EXPECT_EQ(fromRawValue<Enum>(QStringView(names[qsizetype(i)])), cases[i]);
        // Upper-casing gives a different string only if the name contains a lower-case letter,
        // which holds for every name passed in below. An all-capitals name would make this check
        // fail.
        EXPECT_FALSE(fromRawValue<Enum>(QStringView(names[qsizetype(i)].toUpper())).has_value());
    }
    EXPECT_FALSE(fromRawValue<Enum>(QStringView(u"")).has_value());
}

TEST(RawValueTest, PlainEnumsListTheirCasesInOrderAndMatchExactly)
{
    {
        // Each block ends its trace before the next enum starts; without the braces the labels
        // would pile up.
        SCOPED_TRACE("FolderThemePreference");
        expectRawValues<FolderThemePreference>({"followSystem", "light", "dark"});
    }
    {
        SCOPED_TRACE("SlotLaunchKind");
        expectRawValues<SlotLaunchKind>({"none", "application", "shortcut", "url"});
    }
    {
        SCOPED_TRACE("SlotLaunchSource");
        expectRawValues<SlotLaunchSource>({"app", "system"});
    }
}

// ---------------------------------------------------------------- slots

TEST(SlotConfigTest, BlankSlotHasNoContentAndItsOwnId)
{
    const SlotConfig first = SlotConfig::blank();
    const SlotConfig second = SlotConfig::blank();
    expectBlank(first);
    expectBlank(second);
    EXPECT_NE(first.id, second.id);
}

// One change to a blank slot, and whether the slot still counts as empty afterwards.
struct EmptinessRow {
    const char* change;
    std::function<void(SlotConfig&)> apply;
    bool isEmpty;
};

TEST(SlotConfigTest, OnlyNameIconKindAndSymbolDecideEmptiness)
{
    // Each row changes a single field, so a wrong result points at that field. Names are not
    // trimmed, so one space counts as content. An icon name counts as soon as the optional holds a
    // value, even an empty string. For the symbol, anything other than the blank slot's
    // "square.dashed" counts, including no symbol at all.
    const EmptinessRow rows[] = {
        {"nothing", [](SlotConfig&) {}, true},
        {"a one-space name", [](SlotConfig& s) { s.displayName = QStringLiteral(" "); }, false},
        {"a name", [](SlotConfig& s) { s.displayName = QStringLiteral("微信"); }, false},
        {"an icon file", [](SlotConfig& s) { s.iconFileName = QStringLiteral("A.png"); }, false},
        {"an empty icon file name", [](SlotConfig& s) { s.iconFileName = QString(); }, false},
        {"kind application", [](SlotConfig& s) { s.launchKind = SlotLaunchKind::application; }, false},
        {"kind shortcut", [](SlotConfig& s) { s.launchKind = SlotLaunchKind::shortcut; }, false},
        {"kind url", [](SlotConfig& s) { s.launchKind = SlotLaunchKind::url; }, false},
        {"another symbol", [](SlotConfig& s) { s.symbolName = QStringLiteral("star.fill"); }, false},
        {"no symbol at all", [](SlotConfig& s) { s.symbolName = QString(); }, false},
        {"a launch value under kind none", [](SlotConfig& s) { s.launchValue = QStringLiteral("https://example.com"); },
         true},
        {"source system", [](SlotConfig& s) { s.launchSource = SlotLaunchSource::system; }, true},
        {"an application name", [](SlotConfig& s) { s.applicationName = QStringLiteral("微信"); }, true},
    };
    for (const EmptinessRow& row : rows) {
        SCOPED_TRACE(row.change);
        // A fresh slot for each row keeps one row's change from leaking into the next.
        SlotConfig slot = SlotConfig::blank();
        row.apply(slot);
        EXPECT_EQ(slot.isEmpty(), row.isEmpty);
    }
}

// ---------------------------------------------------------------- normalize

struct NormalizeRow {
    int slotsBefore;
    L small;
    L medium;
    L large;
    int slotsAfter;
};

TEST(NormalizeTest, CapsAt64AndPadsToTheLargestLayout)
{
    // The expected count is the larger of min(slotsBefore, 64) and the largest layout's slot
    // count. With 10 slots and layouts of 9, 21 and 36 the result is 36; with 40 slots it stays
    // 40; with 70 it is cut to 64.
    const NormalizeRow rows[] = {
        {0, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {10, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {0, L::grid2x2, L::grid4x2, L::grid4x4, 16},
        {0, L::grid2x2, L::grid9x4, L::grid4x4, 36}, // the medium layout is the largest
        {0, L::grid2x2, L::grid4x2, L::grid8x8, 64},
        // Layouts a size does not allow still count: normalize does not check them.
        {0, L::grid8x8, L::grid2x2, L::grid2x2, 64},
        {3, L::grid3x2, L::grid3x2, L::grid3x2, 6},
        // Slots beyond the largest layout keep their content.
        {40, L::grid3x3, L::grid7x3, L::grid6x6, 40},
        {20, L::grid2x2, L::grid4x2, L::grid4x4, 20},
        {64, L::grid2x2, L::grid4x2, L::grid4x4, 64},
        {65, L::grid2x2, L::grid4x2, L::grid4x4, 64},
        {70, L::grid3x3, L::grid7x3, L::grid8x8, 64},
    };
    for (const NormalizeRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.slotsBefore << " slots, " << row.small.rawValue().toStdString() << " / "
                                        << row.medium.rawValue().toStdString() << " / "
                                        << row.large.rawValue().toStdString());
        const QuilloModel before = folderWith(row.slotsBefore, row.small, row.medium, row.large);
        QuilloModel folder = before;
        folder.normalize();

        ASSERT_EQ(folder.slots.size(), row.slotsAfter);
        // The number of original slots that survive: all of them up to 64. From 65 slots the last
        // one is dropped, and from 70 the last six. Everything from this index on must be padding.
        const qsizetype kept = std::min<qsizetype>(before.slots.size(), 64);
        EXPECT_EQ(folder.slots.mid(0, kept), before.slots.mid(0, kept)) << "kept slots stay in order";
        for (qsizetype i = kept; i < folder.slots.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "padding slot " << i);
            expectBlank(folder.slots[i]);
        }
        EXPECT_EQ(idsOf(folder).size(), folder.slots.size()) << "every padding slot has its own id";

        // Nothing but the slot list changes.
        QuilloModel rest = folder;
        // Putting the old slot list back lets one comparison of whole folders cover the remaining
        // fields.
        rest.slots = before.slots;
        EXPECT_EQ(rest, before);
    }
}

TEST(NormalizeTest, RunningTwiceChangesNothingMore)
{
    // The first run pads 5 slots to 36. The second finds the list already as long as the largest
    // layout, so it has nothing to add or cut.
    QuilloModel folder = folderWith(5, L::grid3x3, L::grid7x3, L::grid6x6);
    folder.normalize();
    const QuilloModel once = folder;
    folder.normalize();
    EXPECT_EQ(folder, once);
}

// ---------------------------------------------------------------- setLayout

TEST(SetLayoutTest, StoresOnlyLayoutsTheSizeAllows)
{
    const struct {
        FolderWidgetSize size;
        QList<FolderLayout> allowed;
    } sizes[] = {
        {FolderWidgetSize::small, {L::grid2x2, L::grid3x3, L::grid4x4}},
        {FolderWidgetSize::medium, {L::grid4x2, L::grid6x3, L::grid7x3, L::grid9x4}},
        {FolderWidgetSize::large, {L::grid4x4, L::grid6x6, L::grid8x8}},
    };
    // Tries every layout against every size, so each pair is checked as either stored or refused.
    for (const auto& [size, allowed] : sizes) {
        for (const L layout : L::allCases()) {
            SCOPED_TRACE(size.rawValue().toStdString() + " ← " + layout.rawValue().toStdString());
            // Three slots: a refused layout must not even normalise the folder.
            const QuilloModel before = folderWith(3, L::grid3x3, L::grid7x3, L::grid6x6);
            QuilloModel folder = before;
            folder.setLayout(layout, size);
            if (!allowed.contains(layout)) {
                EXPECT_EQ(folder, before);
                continue;
            }
            // Only the field of the chosen size may change; the other two keep their starting
            // layouts.
            EXPECT_EQ(folder.smallLayout, size == FolderWidgetSize::small ? layout : before.smallLayout);
            EXPECT_EQ(folder.mediumLayout, size == FolderWidgetSize::medium ? layout : before.mediumLayout);
            EXPECT_EQ(folder.largeLayout, size == FolderWidgetSize::large ? layout : before.largeLayout);
            EXPECT_EQ(folder.layout(size), layout);
            // An accepted layout also normalizes the folder, and the largest of all three layouts
            // decides, not just the new one. Setting large to grid4x4 leaves 9, 21 and 16 slots,
            // so the three slots grow to 21.
            EXPECT_EQ(folder.slots.size(), std::max({folder.smallLayout.slotCount(), folder.mediumLayout.slotCount(),
                                                     folder.largeLayout.slotCount()}));
            EXPECT_EQ(folder.slots.mid(0, 3), before.slots);
        }
    }
}

TEST(SetLayoutTest, ShrinkingTheLargeLayoutKeepsEverySlot)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
    const QuilloModel before = folder;

    // The small size does not allow grid8x8, so the call must leave the folder as it was. The same
    // layout is accepted for the large size next.
    folder.setLayout(L::grid8x8, FolderWidgetSize::small);
    EXPECT_EQ(folder, before);

    folder.setLayout(L::grid8x8, FolderWidgetSize::large);
    EXPECT_EQ(folder.largeLayout, L::grid8x8);
    ASSERT_EQ(folder.slots.size(), 64);
    EXPECT_EQ(folder.slots.mid(0, 36), before.slots);
    // Marks the very last slot, which a 6x6 layout has no room for, so that losing it on shrinking
    // would show.
    folder.slots[63].displayName = QStringLiteral("最后一个");
    const QList<SlotConfig> grown = folder.slots;

    folder.setLayout(L::grid6x6, FolderWidgetSize::large);
    EXPECT_EQ(folder.largeLayout, L::grid6x6);
    // The largest layout is back to 36 slots but all 64 remain, the blank ones included. Shrinking
    // hides slots rather than deleting them, so growing again brings the user's content back.
    EXPECT_EQ(folder.slots, grown);
}

// ---------------------------------------------------------------- factories

TEST(BlankFolderTest, HasTheNewFolderDefaultsAndTheNameAsGiven)
{
    // The name is stored untouched: an empty one is accepted and surrounding spaces are kept.
    for (const char* name : {"工作", "", "  工作  "}) {
        SCOPED_TRACE(name);
        const QuilloModel folder = QuilloModel::blank(QString::fromUtf8(name), pinnedNow);
        EXPECT_FALSE(folder.id.isNull());
        EXPECT_EQ(folder.name, QString::fromUtf8(name));
        EXPECT_EQ(folder.smallLayout, L::grid3x3);
        EXPECT_EQ(folder.mediumLayout, L::grid7x3);
        EXPECT_EQ(folder.largeLayout, L::grid6x6);
        EXPECT_FALSE(folder.showNames) << "new folders hide names; stored ones default to showing them";
        EXPECT_EQ(folder.iconScale, 1.0);
        EXPECT_EQ(folder.spacing, 10.0);
        EXPECT_EQ(folder.widgetMargin, 12.0);
        // Compared exactly, which needs a double: 0.24 held as a float would not equal this
        // literal.
        EXPECT_EQ(folder.iconCornerRatio, 0.24);
        EXPECT_EQ(folder.theme, FolderThemePreference::followSystem);
        EXPECT_FALSE(folder.isDemo);
        EXPECT_EQ(folder.createdAt, pinnedNow);
        EXPECT_EQ(folder.updatedAt, pinnedNow);
        ASSERT_EQ(folder.slots.size(), 36);
        for (const SlotConfig& slot : folder.slots)
            expectBlank(slot);
        EXPECT_EQ(idsOf(folder).size(), 36);
        // The folder's own id must differ from those of its slots too.
        EXPECT_FALSE(idsOf(folder).contains(folder.id));
        EXPECT_EQ(folder.configuredSlotCount(), 0);
    }
}

// Both calls take the same name, so ids derived from the name would collide here.
TEST(BlankFolderTest, EachFolderGetsItsOwnIds)
{
    const QuilloModel first = QuilloModel::blank(QStringLiteral("工作"));
    const QuilloModel second = QuilloModel::blank(QStringLiteral("工作"));
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(idsOf(first).intersects(idsOf(second)));
}

TEST(DemoFolderTest, HasNineNamedSlotsPaddedTo36)
{
    const QuilloModel folder = DemoFolder::make(pinnedNow);
    EXPECT_FALSE(folder.id.isNull());
    EXPECT_EQ(folder.name, QStringLiteral("演示文件夹"));
    EXPECT_EQ(folder.smallLayout, L::grid3x3);
    EXPECT_EQ(folder.mediumLayout, L::grid7x3);
    EXPECT_EQ(folder.largeLayout, L::grid6x6);
    EXPECT_FALSE(folder.showNames);
    EXPECT_EQ(folder.iconScale, 1.0);
    EXPECT_EQ(folder.spacing, 10.0);
    EXPECT_EQ(folder.widgetMargin, 12.0);
    EXPECT_EQ(folder.iconCornerRatio, 0.24);
    EXPECT_EQ(folder.theme, FolderThemePreference::followSystem);
    EXPECT_TRUE(folder.isDemo);
    EXPECT_EQ(folder.createdAt, pinnedNow);
    EXPECT_EQ(folder.updatedAt, pinnedNow);

    // Order matters, as sample i is compared with slot i. The nine samples exactly fill the 3x3
    // small layout.
    const std::pair<const char*, const char*> samples[] = {
        {"微信", "message.fill"}, {"支付宝", "creditcard.fill"},   {"淘宝", "bag.fill"},
        {"抖音", "music.note"},   {"QQ", "ellipsis.message.fill"}, {"地图", "map.fill"},
        {"相册", "photo.fill"},   {"设置", "gearshape.fill"},      {"浏览器", "safari.fill"},
    };
    ASSERT_EQ(folder.slots.size(), 36);
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        const SlotConfig& slot = folder.slots[qsizetype(i)];
        SCOPED_TRACE(samples[i].first);
        EXPECT_EQ(slot.displayName, QString::fromUtf8(samples[i].first));
        EXPECT_EQ(slot.symbolName, QString::fromUtf8(samples[i].second));
        EXPECT_FALSE(slot.iconFileName.has_value());
        // Demo slots launch nothing. They count as configured through their names and symbols
        // alone.
        EXPECT_EQ(slot.launchKind, SlotLaunchKind::none);
        EXPECT_EQ(slot.launchValue, QString());
        EXPECT_EQ(slot.launchSource, SlotLaunchSource::app);
        EXPECT_FALSE(slot.applicationName.has_value());
    }
    for (qsizetype i = qsizetype(std::size(samples)); i < folder.slots.size(); ++i)
        expectBlank(folder.slots[i]);
    EXPECT_EQ(idsOf(folder).size(), 36);
    EXPECT_EQ(folder.configuredSlotCount(), 9);
    EXPECT_NE(DemoFolder::make().id, folder.id);
}

// ---------------------------------------------------------------- configuredSlotCount

TEST(ConfiguredSlotCountTest, CountsNonEmptySlotsIncludingHiddenOnes)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
    // Appended directly, without normalize(), to get 36 + 2 = 38 slots, two more than the largest
    // layout shows.
    folder.slots.append(SlotConfig::blank());
    folder.slots.append(SlotConfig::blank());
    ASSERT_EQ(folder.slots.size(), 38);

    // Slots 0, 5, 20 and 37 each become non-empty through a different field: name, kind, icon and
    // symbol. Slots 10 and 11 change only fields that isEmpty() ignores, so the count is 4 and not
    // 6.
    folder.slots[0].displayName = QStringLiteral("微信");
    folder.slots[5].launchKind = SlotLaunchKind::url;
    folder.slots[20].iconFileName = QStringLiteral("A.png");
    folder.slots[37].symbolName = QStringLiteral("star.fill");        // beyond every layout, still counted
    folder.slots[10].launchValue = QStringLiteral("com.tencent.xin"); // kind none: still empty
    folder.slots[11].applicationName = QStringLiteral("微信");

    EXPECT_EQ(folder.configuredSlotCount(), 4);
}

} // namespace
