#include "DemoFolder.h"
#include "FolderJson.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <ostream>

// Readable failure messages for the value types the checks compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// The PrintTo overloads stand outside the unnamed namespace because googletest finds them by
// argument-dependent lookup, which searches the namespace of the printed type.
inline void PrintTo(const QUuid& id, std::ostream* out)
{
    *out << id.toString().toStdString();
}
inline void PrintTo(const QDateTime& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QJsonObject& object, std::ostream* out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
// A QJsonDocument holds only an object or an array at its top, so a single value is wrapped in an
// array to be printed.
inline void PrintTo(const QJsonValue& value, std::ostream* out)
{
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(FolderLayout layout, std::ostream* out)
{
    *out << layout.rawValue().toStdString();
}
// Encoding can fail, for example on a NaN spacing, so the failure message needs a fallback text
// and must not unwrap an empty optional.
inline void PrintTo(const QuilloModel& folder, std::ostream* out)
{
    *out << FolderJson::encodeFolders({folder}).value_or("(does not encode)").toStdString();
}

namespace {

using L = FolderLayout;

// Stands for the moment of reading. Dates absent from a document take this value, and none of the
// dates stored in the tests equals it, so a defaulted date can be told from a stored one.
const QDateTime readTime(QDate(2025, 6, 1), QTime(12, 0, 0), Qt::UTC);
// Written in upper case, the form the writer produces; the reader takes either case.
const QString folderId = QStringLiteral("6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3");
const QString slotId = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

// Builds an instant in UTC. The milliseconds matter only to the writing tests, since the reader
// refuses fractional seconds.
QDateTime utc(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

// Sets the key, or removes it when the value is undefined.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    // Undefined stands for an absent key throughout the case tables, while a JSON null is inserted
    // as a real value. The two must stay apart, because the tests check both.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// Holds just the five keys a slot must have; taking any of them out makes the document fail. The
// icon file name, application name and launch source are optional and left out.
QJsonObject minimalSlot()
{
    return {{"id", slotId},
            {"displayName", ""},
            {"symbolName", "square.dashed"},
            {"launchKind", "none"},
            {"launchValue", ""}};
}

// The id and the name are the only keys a folder must have, so anything else the decoded folder
// holds is a default.
QJsonObject minimalFolder(const QString& name = QStringLiteral("工作"))
{
    return {{"id", folderId}, {"name", name}};
}

// The error means something only when the folders are absent; on success it is left as it was
// built.
struct Decoded {
    std::optional<QList<QuilloModel>> folders;
    FolderDecodeError error;
};

Decoded decode(const QByteArray& json)
{
    Decoded result;
    result.folders = FolderJson::decodeFolders(json, readTime, &result.error);
    return result;
}

// Suits tests of values, not of text: a QJsonObject keeps its keys sorted and unique, so tests
// with odd key order, repeated keys or broken syntax hand raw bytes to the other overload.
Decoded decode(const QJsonArray& folders)
{
    return decode(QJsonDocument(folders).toJson(QJsonDocument::Compact));
}

// The one folder a one-folder document reads as; fails the test otherwise.
std::optional<QuilloModel> readOne(const QJsonObject& folder)
{
    const Decoded result = decode(QJsonArray{folder});
    if (!result.folders) {
        // Reports with ADD_FAILURE because the ASSERT macros return without a value and cannot
        // stand in a function that returns one. Callers must therefore test the optional before
        // using it.
        ADD_FAILURE() << "does not decode: " << result.error.describe().toStdString();
        return std::nullopt;
    }
    if (result.folders->size() != 1) {
        ADD_FAILURE() << "decodes as " << result.folders->size() << " folders";
        return std::nullopt;
    }
    return result.folders->first();
}

// Wraps the slot in a minimal folder and takes the first slot back. The decoded list is longer
// than the one slot given, as the reader pads it with blank ones behind.
std::optional<SlotConfig> readSlot(const QJsonObject& slot)
{
    const auto folder = readOne(with(minimalFolder(), "slots", QJsonArray{slot}));
    if (!folder)
        return std::nullopt;
    return folder->slots.first();
}

// The written document, parsed back by an independent reader.
QJsonArray written(const QList<QuilloModel>& folders)
{
    const auto bytes = FolderJson::encodeFolders(folders);
    if (!bytes) {
        // The empty array returned after this makes a caller's check on the document size fail
        // too, so it stops before it indexes into nothing.
        ADD_FAILURE() << "does not encode";
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isArray());
    return document.array();
}

// Gives a set, so comparing keys ignores their order; the order is checked from the raw text by
// keyOrders.
QSet<QString> keysOf(const QJsonObject& object)
{
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

// Drops the milliseconds without rounding, as the writer does: 08:30:00.640 becomes 08:30:00. The
// round trip uses it to work out what can come back.
QDateTime wholeSeconds(const QDateTime& date)
{
    return date.addMSecs(-date.time().msec());
}

// A folder that uses every field with values other than the defaults.
QuilloModel fullFolder()
{
    // The values avoid the defaults so that a field the writer or reader forgets shows up as a
    // difference. The layouts are ones their sizes allow; others would be replaced on reading.
    QuilloModel folder;
    folder.id = QUuid::fromString(QStringLiteral("6f1c2a9e-3b4d-4e5f-a6b7-c8d9e0f1a2b3"));
    // Puts the characters that need care in one string: a quote, a backslash, a line break, a tab,
    // a control character and one outside the basic plane. The space after \x01 ends the hex
    // escape, which would otherwise take in following hex digits.
    folder.name = QString::fromUtf8("工作 \"引号\" \\ 斜杠 / \n换行\t制表 \x01 😀");
    folder.smallLayout = L::grid2x2;
    folder.mediumLayout = L::grid9x4;
    folder.largeLayout = L::grid8x8;
    folder.showNames = false;
    folder.iconScale = 0.85;
    // One third has no short decimal form, so it reads back equal only if enough digits are
    // written.
    folder.spacing = 1.0 / 3.0;
    folder.widgetMargin = 0;
    folder.iconCornerRatio = -2.5;
    folder.theme = FolderThemePreference::dark;
    folder.isDemo = true;
    folder.createdAt = utc(2025, 3, 1, 8, 30, 0);
    // Carries an offset of eight hours on purpose: 17:15:42 here must be written as 09:15:42 in
    // UTC.
    folder.updatedAt = QDateTime(QDate(2025, 3, 2), QTime(17, 15, 42), QTimeZone(8 * 3600));

    SlotConfig app;
    app.id = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
    app.displayName = QStringLiteral("微信");
    app.symbolName = QStringLiteral("message.fill");
    app.iconFileName = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301.png");
    app.launchKind = SlotLaunchKind::application;
    app.launchValue = QStringLiteral("com.tencent.xin");
    app.launchSource = SlotLaunchSource::app;
    app.applicationName = QStringLiteral("微信");

    SlotConfig shortcut = SlotConfig::blank();
    shortcut.displayName = QStringLiteral("早安");
    shortcut.launchKind = SlotLaunchKind::shortcut;
    shortcut.launchValue = QStringLiteral("早安 \"例程\"");
    shortcut.launchSource = SlotLaunchSource::system;

    SlotConfig link = SlotConfig::blank();
    link.launchKind = SlotLaunchKind::url;
    link.launchValue = QStringLiteral("https://example.com/a?q=1&b=%20#top");
    // The optional holds a value even though the string is null, so the key must be written and
    // must come back as present.
    link.applicationName = QString(); // present, though empty

    folder.slots = {app, shortcut, link};
    // Brings the three slots up to the 64 that grid8x8 needs. Without this the reader would add
    // the missing slots with ids of its own, and the folder could not compare equal after a round
    // trip.
    folder.normalize();
    return folder;
}

// Keys of every object in the text, in the order written, objects in the order they open.
QList<QStringList> keyOrders(const QByteArray& json)
{
    // One list per object, with a stack of indexes for the objects still open. For
    // {"a":{"b":1},"c":2} the result is [a, c] and [b]: closing the inner object makes the outer
    // one current again, so c joins a.
    QList<QStringList> objects;
    QList<qsizetype> open;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{') {
            open.append(objects.size());
            objects.append(QStringList());
        } else if (c == '}') {
            open.removeLast();
        } else if (c == '"') {
            // Finds the closing quote by stepping two bytes over each backslash pair, so an
            // escaped quote does not end the string. The scan has no bounds check of its own and
            // needs well-formed text, which is why it is used on the writer's output only.
            qsizetype end = i + 1;
            while (json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            // A string is a key exactly when a colon follows it, perhaps after white space; string
            // values are passed over. Keys are kept as written, with escapes left alone.
            qsizetype next = end + 1;
            while (next < json.size() && QChar::isSpace(uchar(json[next])))
                ++next;
            if (next < json.size() && json[next] == ':' && !open.isEmpty())
                objects[open.last()].append(QString::fromUtf8(json.mid(i + 1, end - i - 1)));
            // Jumping to the closing quote keeps braces inside strings from opening or closing
            // objects.
            i = end;
        }
    }
    return objects;
}

// ---------------------------------------------------------------- reading: defaults

TEST(FolderJsonReadTest, AbsentOrNullKeysTakeTheStoredFolderDefaults)
{
    // Null and absent must give the same folder, so both variants run through one set of
    // expectations.
    const QJsonValue null(QJsonValue::Null);
    QJsonObject allNull = minimalFolder();
    for (const char* key : {"layout", "mediumLayout", "largeLayout", "slots", "showNames", "iconScale", "spacing",
                            "widgetMargin", "iconCornerRatio", "theme", "isDemo", "createdAt", "updatedAt"})
        allNull.insert(QLatin1String(key), null);

    for (const auto& [variant, object] : {std::pair{"absent", minimalFolder()}, std::pair{"null", allNull}}) {
        SCOPED_TRACE(variant);
        const auto folder = readOne(object);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->id, QUuid::fromString(folderId));
        EXPECT_EQ(folder->name, QStringLiteral("工作"));
        EXPECT_EQ(folder->smallLayout, L::grid3x3);
        EXPECT_EQ(folder->mediumLayout, L::grid7x3);
        EXPECT_EQ(folder->largeLayout, L::grid6x6);
        EXPECT_TRUE(folder->showNames);
        EXPECT_EQ(folder->iconScale, 1.0);
        EXPECT_EQ(folder->spacing, 10.0);
        EXPECT_EQ(folder->widgetMargin, 12.0);
        EXPECT_EQ(folder->iconCornerRatio, 0.24);
        EXPECT_EQ(folder->theme, FolderThemePreference::followSystem);
        EXPECT_FALSE(folder->isDemo);
        EXPECT_EQ(folder->createdAt, readTime);
        EXPECT_EQ(folder->updatedAt, readTime);
        // The list is padded to the cell count of the largest layout, here 6 times 6.
        ASSERT_EQ(folder->slots.size(), 36);
        QSet<QUuid> ids;
        for (const SlotConfig& slot : folder->slots) {
            EXPECT_TRUE(slot.isEmpty());
            // Padding slots get the source app, whereas a slot stored without a source reads as
            // system. The two defaults differ, so padding must not go through the same path as
            // reading a stored slot.
            EXPECT_EQ(slot.launchSource, SlotLaunchSource::app) << "padding slots are made here";
            ids.insert(slot.id);
        }
        // Padding slots each need an id of their own; one blank slot copied 36 times would give a
        // set of size 1.
        EXPECT_EQ(ids.size(), 36);
    }
}

TEST(FolderJsonReadTest, EachDateDefaultsOnItsOwn)
{
    // A stored date must not spill over into the other: an absent update date takes the reading
    // time, not the creation date, and the other way round.
    const auto onlyCreated = readOne(with(minimalFolder(), "createdAt", "2024-01-02T03:04:05Z"));
    ASSERT_TRUE(onlyCreated);
    EXPECT_EQ(onlyCreated->createdAt, utc(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(onlyCreated->updatedAt, readTime);

    const auto onlyUpdated = readOne(with(minimalFolder(), "updatedAt", "2024-01-02T03:04:05Z"));
    ASSERT_TRUE(onlyUpdated);
    EXPECT_EQ(onlyUpdated->createdAt, readTime);
    EXPECT_EQ(onlyUpdated->updatedAt, utc(2024, 1, 2, 3, 4, 5));
}

TEST(FolderJsonReadTest, StoredValuesAreKeptAsGiven)
{
    QJsonObject object = minimalFolder(QString());
    object.insert("showNames", false);
    object.insert("iconScale", 2);  // an integer is a number too
    object.insert("spacing", -4.5); // nothing is clamped
    object.insert("widgetMargin", 1e3);
    // The sum is 0.30000000000000004 in binary floating point, so the exact comparison below fails
    // if digits are lost on the way in.
    object.insert("iconCornerRatio", 0.1 + 0.2);
    object.insert("theme", "light");
    object.insert("isDemo", true);
    const auto folder = readOne(object);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->name, QString()) << "an empty name reads";
    EXPECT_FALSE(folder->showNames);
    EXPECT_EQ(folder->iconScale, 2.0);
    EXPECT_EQ(folder->spacing, -4.5);
    EXPECT_EQ(folder->widgetMargin, 1000.0);
    EXPECT_EQ(folder->iconCornerRatio, 0.1 + 0.2);
    EXPECT_EQ(folder->theme, FolderThemePreference::light);
    EXPECT_TRUE(folder->isDemo);
}

TEST(FolderJsonReadTest, EveryRawValueReadsAsItsCase)
{
    // Walks the list of cases instead of naming them, so a case added to that list is covered
    // without touching the test.
    for (const auto theme : allCases<FolderThemePreference>()) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const auto folder = readOne(with(minimalFolder(), "theme", rawValue(theme)));
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->theme, theme);
    }
    for (const auto kind : allCases<SlotLaunchKind>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        const auto slot = readSlot(with(minimalSlot(), "launchKind", rawValue(kind)));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->launchKind, kind);
    }
    for (const auto source : allCases<SlotLaunchSource>()) {
        SCOPED_TRACE(rawValue(source).toStdString());
        const auto slot = readSlot(with(minimalSlot(), "launchSource", rawValue(source)));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->launchSource, source);
    }
}

// ---------------------------------------------------------------- reading: layouts

struct LayoutCase {
    // In these three an undefined value leaves the key out and null writes it as null. The
    // expected columns below are what the folder must hold after reading.
    QJsonValue layout;
    QJsonValue medium;
    QJsonValue large;
    L small;
    L expectedMedium;
    L expectedLarge;
    // The largest cell count among the three expected layouts. With 2x2, 9x4 and 4x4 that is 36,
    // given by the medium layout.
    int slotCount;
};

TEST(FolderJsonReadTest, LayoutsFallBackByTheStoredSmallValue)
{
    // The stored small value steers the other two only when it is grid2x2 and their keys are
    // absent or null: medium then becomes 4x2 and large 4x4, otherwise 7x3 and 6x6. Small itself
    // keeps 2x2, 3x3 and 4x4, turns 3x4 into 4x4, and takes 3x3 for the other known values tried
    // here.
    const QJsonValue absent(QJsonValue::Undefined), null(QJsonValue::Null);
    const LayoutCase cases[] = {
        {absent, absent, absent, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {null, null, null, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {"grid2x2", absent, absent, L::grid2x2, L::grid4x2, L::grid4x4, 16},
        {"grid2x2", null, null, L::grid2x2, L::grid4x2, L::grid4x4, 16},
        {"grid2x2", "grid9x4", absent, L::grid2x2, L::grid9x4, L::grid4x4, 36},
        {"grid2x2", absent, "grid8x8", L::grid2x2, L::grid4x2, L::grid8x8, 64},
        // A present value the size does not allow never takes the grid2x2 fallback.
        {"grid2x2", "grid3x3", "grid9x4", L::grid2x2, L::grid7x3, L::grid6x6, 36},
        {"grid2x2", "grid4x4", "grid2x2", L::grid2x2, L::grid7x3, L::grid6x6, 36},
        {"grid3x3", absent, absent, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {"grid3x4", absent, absent, L::grid4x4, L::grid7x3, L::grid6x6, 36},
        {"grid4x4", absent, absent, L::grid4x4, L::grid7x3, L::grid6x6, 36},
        {"grid3x2", absent, absent, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {"grid8x8", absent, absent, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {"grid4x2", absent, absent, L::grid3x3, L::grid7x3, L::grid6x6, 36},
        // Medium and large values each size allows are kept.
        {absent, "grid4x2", "grid4x4", L::grid3x3, L::grid4x2, L::grid4x4, 16},
        {absent, "grid6x3", "grid6x6", L::grid3x3, L::grid6x3, L::grid6x6, 36},
        {absent, "grid7x3", "grid8x8", L::grid3x3, L::grid7x3, L::grid8x8, 64},
        {absent, "grid9x4", absent, L::grid3x3, L::grid9x4, L::grid6x6, 36},
        // Values the size does not allow fall back to its default.
        {absent, "grid3x3", "grid9x4", L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {absent, "grid8x8", "grid3x4", L::grid3x3, L::grid7x3, L::grid6x6, 36},
        {absent, "grid2x2", "grid2x2", L::grid3x3, L::grid7x3, L::grid6x6, 36},
    };
    for (const LayoutCase& c : cases) {
        // A key with an undefined value is not stored in a QJsonObject, so the trace shows an
        // absent key as missing and a null one as null.
        SCOPED_TRACE(
            QJsonDocument(QJsonObject{{"layout", c.layout}, {"mediumLayout", c.medium}, {"largeLayout", c.large}})
                .toJson(QJsonDocument::Compact)
                .toStdString());
        QJsonObject object = with(minimalFolder(), "layout", c.layout);
        object = with(object, "mediumLayout", c.medium);
        object = with(object, "largeLayout", c.large);
        const auto folder = readOne(object);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->smallLayout, c.small);
        EXPECT_EQ(folder->mediumLayout, c.expectedMedium);
        EXPECT_EQ(folder->largeLayout, c.expectedLarge);
        // The slot count follows the layouts after their fallback, not the stored text: grid8x8
        // given as the small layout reads as 3x3 and leaves the count at 36.
        EXPECT_EQ(folder->slots.size(), c.slotCount);
    }
}

TEST(FolderJsonReadTest, ThereIsNoSmallLayoutKey)
{
    QJsonObject object = minimalFolder();
    // The small layout is stored under the key "layout". This key counts as unknown and is passed
    // over, so neither the small layout nor the fallback of the medium one may change.
    object.insert("smallLayout", "grid2x2");
    const auto folder = readOne(object);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->smallLayout, L::grid3x3);
    EXPECT_EQ(folder->mediumLayout, L::grid7x3);
}

// ---------------------------------------------------------------- reading: slots

TEST(FolderJsonReadTest, SlotOptionalKeysReadWhenPresent)
{
    const auto minimal = readSlot(minimalSlot());
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->id, QUuid::fromString(slotId));
    // Compare the padding slots, whose source is app: a stored slot without the key reads as
    // system.
    EXPECT_EQ(minimal->launchSource, SlotLaunchSource::system) << "a stored slot without a source";
    EXPECT_FALSE(minimal->iconFileName.has_value());
    EXPECT_FALSE(minimal->applicationName.has_value());
    EXPECT_TRUE(minimal->isEmpty());

    QJsonObject nulls = minimalSlot();
    for (const char* key : {"iconFileName", "applicationName", "launchSource"})
        nulls.insert(QLatin1String(key), QJsonValue::Null);
    const auto fromNulls = readSlot(nulls);
    ASSERT_TRUE(fromNulls);
    // Compares whole slots, so a null in any of the optional keys must leave no trace at all.
    EXPECT_EQ(*fromNulls, *minimal);

    QJsonObject full = minimalSlot();
    full.insert("displayName", "微信");
    full.insert("symbolName", "message.fill");
    full.insert("iconFileName", "");
    full.insert("launchKind", "application");
    full.insert("launchValue", "com.tencent.xin");
    full.insert("launchSource", "app");
    full.insert("applicationName", "WeChat");
    const auto slot = readSlot(full);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->displayName, QStringLiteral("微信"));
    EXPECT_EQ(slot->symbolName, QStringLiteral("message.fill"));
    // An empty string is not the same as no value. If the reader folded the two together, writing
    // the folder again would lose the key.
    EXPECT_EQ(slot->iconFileName, std::optional<QString>(QString())) << "present though empty";
    EXPECT_EQ(slot->launchKind, SlotLaunchKind::application);
    EXPECT_EQ(slot->launchValue, QStringLiteral("com.tencent.xin"));
    EXPECT_EQ(slot->launchSource, SlotLaunchSource::app);
    EXPECT_EQ(slot->applicationName, std::optional<QString>(QStringLiteral("WeChat")));
}

// Each slot carries its index as display name, so a test can see which slots were kept and in
// which order, and a fresh id, so duplicates can be counted.
QJsonArray numberedSlots(int count)
{
    QJsonArray slots;
    for (int i = 0; i < count; ++i) {
        QJsonObject slot = minimalSlot();
        slot.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces));
        slot.insert("displayName", QString::number(i));
        slots.append(slot);
    }
    return slots;
}

TEST(FolderJsonReadTest, SlotListIsCappedAndPadded)
{
    const QJsonArray seventy = numberedSlots(70);
    const auto capped = readOne(with(minimalFolder(), "slots", seventy));
    ASSERT_TRUE(capped);
    // Six slots are dropped from the end, and the 64 that stay keep their order.
    ASSERT_EQ(capped->slots.size(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(capped->slots[i].displayName, QString::number(i));

    // Slots past the cap are still read: a bad one fails the folder.
    QJsonArray badTail = seventy;
    // The raw value is "application" in lower case, and matching is exact, so the capital letter
    // makes it unknown.
    badTail[69] = with(badTail[69].toObject(), "launchKind", "Application");
    const Decoded failed = decode(QJsonArray{with(minimalFolder(), "slots", badTail)});
    EXPECT_FALSE(failed.folders.has_value());
    // The index counts from zero within the stored list, so it can lie beyond the cap of 64.
    // Cutting the list before reading it would let this document pass.
    EXPECT_EQ(failed.error.slotIndex, 69);

    const QJsonArray ten = numberedSlots(10);
    const auto padded = readOne(with(minimalFolder(), "slots", ten));
    ASSERT_TRUE(padded);
    ASSERT_EQ(padded->slots.size(), 36);
    QSet<QUuid> ids;
    // The ten stored slots come first with their own ids, and the 26 added behind them are empty.
    // The set also covers a clash between a stored id and an added one.
    for (int i = 0; i < 36; ++i) {
        const SlotConfig& slot = padded->slots[i];
        if (i < 10)
            EXPECT_EQ(slot.id, QUuid::fromString(ten[i].toObject()["id"].toString()));
        else
            EXPECT_TRUE(slot.isEmpty()) << "slot " << i;
        ids.insert(slot.id);
    }
    EXPECT_EQ(ids.size(), 36);
}

// A folder's texts share one allocation, which no other folder's text uses;
// each still ends in a zero, and editing one leaves the others.
TEST(FolderJsonReadTest, EachFolderKeepsItsTextsTogether)
{
    QJsonArray slots = numberedSlots(3);
    slots[1] = with(with(slots[1].toObject(), "applicationName", "微信"), "iconFileName", "a.png");
    const Decoded result = decode(QJsonArray{with(minimalFolder(QStringLiteral("工作")), "slots", slots),
                                             with(minimalFolder(QStringLiteral("家")), "slots", slots)});
    ASSERT_TRUE(result.folders);
    QList<QuilloModel> folders = *result.folders;
    const QuilloModel& work = folders[0];
    const QList<QString> texts{work.name, work.slots[0].displayName, work.slots[1].displayName,
                               *work.slots[1].applicationName, *work.slots[1].iconFileName};
    for (const QString& text : texts) {
        EXPECT_TRUE(text.isSharedWith(work.name)) << text.toStdString();
        EXPECT_EQ(text.utf16()[text.size()], u'\0') << text.toStdString();
    }
    EXPECT_FALSE(folders[1].name.isSharedWith(work.name));
    EXPECT_FALSE(folders[1].slots[1].displayName.isSharedWith(work.slots[1].displayName));

    folders[0].slots[1].displayName.append(QStringLiteral("+"));
    EXPECT_EQ(folders[0].slots[1].displayName, QStringLiteral("1+"));
    EXPECT_EQ(folders[0].slots[2].displayName, QStringLiteral("2"));
    EXPECT_EQ(folders[0].name, QStringLiteral("工作"));
    EXPECT_EQ(result.folders->at(0).slots[1].displayName, QStringLiteral("1"));
}

TEST(FolderJsonReadTest, UuidsReadInEitherCase)
{
    const QUuid expected = QUuid::fromString(folderId);
    for (const QString& text : {folderId, folderId.toLower(), QStringLiteral("6f1C2a9E-3B4d-4e5F-a6B7-c8D9e0F1a2B3")}) {
        SCOPED_TRACE(text.toStdString());
        const auto folder = readOne(with(minimalFolder(), "id", text));
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->id, expected);
        // Slot ids follow the same rule as folder ids, so the same text is tried in both places.
        const auto slot = readSlot(with(minimalSlot(), "id", text));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->id, expected);
    }
}

TEST(FolderJsonReadTest, DatesReadWithZOrAnOffset)
{
    // The offset is subtracted to reach UTC, and the day may change with it: 21:00 on 28 February
    // at -11:30 is 08:30 on 1 March, as 2025 has no 29 February.
    const struct {
        const char* text;
        QDateTime instant;
    } cases[] = {
        {"2025-03-01T08:30:00Z", utc(2025, 3, 1, 8, 30, 0)},
        {"2025-03-01T08:30:00+00:00", utc(2025, 3, 1, 8, 30, 0)},
        {"2025-03-01T16:30:00+08:00", utc(2025, 3, 1, 8, 30, 0)},
        {"2025-02-28T21:00:00-11:30", utc(2025, 3, 1, 8, 30, 0)},
        {"2024-02-29T23:59:59Z", utc(2024, 2, 29, 23, 59, 59)},
        {"1970-01-01T00:00:00Z", utc(1970, 1, 1, 0, 0, 0)},
        {"0001-01-01T00:00:00Z", utc(1, 1, 1, 0, 0, 0)},
        {"9999-12-31T23:59:59Z", utc(9999, 12, 31, 23, 59, 59)},
        // In UTC these fall outside the years the writer can write: the
        // nearest instant it can is read instead.
        {"0001-01-01T00:30:00+01:00", utc(1, 1, 1, 0, 0, 0)},
        {"0001-01-01T00:00:00+23:59", utc(1, 1, 1, 0, 0, 0)},
        {"9999-12-31T23:30:00-01:00", utc(9999, 12, 31, 23, 59, 59)},
        {"9999-12-31T23:59:59-23:59", utc(9999, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QJsonObject object = with(minimalFolder(), "createdAt", c.text);
        // Both date keys get the same text, so a rule applied to only one of them shows up.
        object.insert("updatedAt", c.text);
        const auto folder = readOne(object);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->createdAt, c.instant);
        EXPECT_EQ(folder->updatedAt, c.instant);
    }
}

TEST(FolderJsonReadTest, AnyValidJsonReads)
{
    // Escapes, odd key order, spacing and unknown keys of any shape.
    const QByteArray json = R"(
        [ {
            "extra" : { "nested" : [ 1, null, "x" ] },
            "slots" : [ { "launchValue" : "", "future" : true, "launchKind" : "url",
                          "symbolName" : "square.dashed", "displayName" : "\u5fae\u4fe1",
                          "id" : "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d" } ],
            "name" : "\u5de5\u4f5c\t\"x\"",
            "id" : "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3",
            "iconScale" : 5E-1,
            "widgetMargin" : 12.000000000000000000000000001,
            "iconCornerRatio" : -0
        } ]
    )";
    const Decoded result = decode(json);
    ASSERT_TRUE(result.folders) << result.error.describe().toStdString();
    ASSERT_EQ(result.folders->size(), 1);
    const QuilloModel& folder = result.folders->first();
    EXPECT_EQ(folder.name, QStringLiteral("工作\t\"x\""));
    EXPECT_EQ(folder.iconScale, 0.5);
    EXPECT_EQ(folder.widgetMargin, 12.0);
    EXPECT_EQ(folder.iconCornerRatio, 0.0);
    EXPECT_EQ(folder.slots.first().displayName, QStringLiteral("微信"));
    EXPECT_EQ(folder.slots.first().launchKind, SlotLaunchKind::url);
    EXPECT_EQ(folder.slots.size(), 36);
}

TEST(FolderJsonReadTest, AByteOrderMarkIsNotPartOfTheDocument)
{
    // The mark is the three bytes EF BB BF. It is dropped once, and only as the very first bytes;
    // a second one or one after white space is ordinary text, which JSON does not allow there.
    const QByteArray document = R"([{"id":"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3","name":"工作"}])";
    const struct {
        const char* name;
        QByteArray json;
        bool reads;
    } cases[] = {
        {"at the start", "\xEF\xBB\xBF" + document, true},
        {"before white space", "\xEF\xBB\xBF \n" + document, true},
        {"twice", "\xEF\xBB\xBF\xEF\xBB\xBF" + document, false},
        {"after white space", " \xEF\xBB\xBF" + document, false},
        {"alone", "\xEF\xBB\xBF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded result = decode(c.json);
        // Reads as an assertion because the expectations below use the folders whenever the case
        // says they read.
        ASSERT_EQ(result.folders.has_value(), c.reads) << result.error.describe().toStdString();
        if (c.reads) {
            ASSERT_EQ(result.folders->size(), 1);
            EXPECT_EQ(result.folders->first().name, QStringLiteral("工作"));
        }
    }
}

// A key given twice counts once, with its last value, whatever the key.
TEST(FolderJsonReadTest, AKeyGivenTwiceTakesItsLastValue)
{
    // These documents are put together as text, since a QJsonObject could not hold the same key
    // twice.
    const QByteArray id = R"("id":"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3")";
    const QByteArray slotA =
        R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","displayName":"A","symbolName":"star","launchKind":"none","launchValue":""})";
    const QByteArray slotB =
        R"({"id":"1A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","displayName":"B","symbolName":"star","launchKind":"none","launchValue":""})";
    const struct {
        const char* name;
        QByteArray folder;
        const char* folderName;
        // A list given twice is replaced and not joined: slot A followed by slot B leaves only B,
        // and an empty list given last leaves no stored slot.
        QStringList slotNames; // of the slots read from the file, before the blank ones
        // When null comes last the spacing is the default 10 and not the 4 given before. A bad
        // value that is later replaced does not fail the document.
        double spacing;
    } cases[] = {
        {"name", "{" + id + R"(,"name":"前","name":"后"})", "后", {}, 10},
        {"slots", "{" + id + R"(,"name":"x","slots":[)" + slotA + R"(],"slots":[)" + slotB + "]}", "x", {"B"}, 10},
        {"slots, the last empty", "{" + id + R"(,"name":"x","slots":[)" + slotA + R"(],"slots":[]})", "x", {}, 10},
        {"number", "{" + id + R"(,"name":"x","spacing":4,"spacing":6})", "x", {}, 6},
        {"a bad value given first",
         R"({"id":"bad",)" + id + R"(,"name":"x","spacing":"wide","spacing":6})",
         "x",
         {},
         6},
        {"null given last", "{" + id + R"(,"name":"x","spacing":4,"spacing":null})", "x", {}, 10},
        {"slot key", "{" + id + R"(,"name":"x","slots":[{"displayName":"A",)" + slotB.mid(1) + "]}", "x", {"B"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the slot key case slotB.mid(1) drops the opening brace, so the text of slot B
        // continues an object that already has the display name A. The name is then given twice,
        // with B last.
        const Decoded result = decode("[" + c.folder + "]");
        ASSERT_TRUE(result.folders) << result.error.describe().toStdString();
        const QuilloModel& folder = result.folders->first();
        EXPECT_EQ(folder.name, QString::fromUtf8(c.folderName));
        EXPECT_EQ(folder.spacing, c.spacing);
        // Blank padding slots have no display name, so filtering on it leaves the stored slots,
        // each of which is named in these cases.
        QStringList names;
        for (const SlotConfig& slot : folder.slots)
            if (!slot.displayName.isEmpty())
                names.append(slot.displayName);
        EXPECT_EQ(names, c.slotNames);
    }
    // The last value decides also when it is missing: a name given as null.
    EXPECT_FALSE(decode("[{" + id + R"(,"name":"x","name":null}])").folders);
}

TEST(FolderJsonReadTest, NumbersOfAnySizeRead)
{
    // Valid JSON numbers, though wider than any integer type.
    const struct {
        // Kept as text because the digits must reach the decoder as they stand. A value passed
        // through a QJsonObject would be rounded and rewritten first.
        const char* text;
        double value;
    } cases[] = {
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"-123456789012345678901234567890", -123456789012345678901234567890.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"-9223372036854775808", -9223372036854775808.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"5e-324", 5e-324},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray json =
            R"([{"id":"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3","name":"x","spacing":)" + QByteArray(c.text) + "}]";
        const Decoded result = decode(json);
        EXPECT_TRUE(result.folders) << result.error.describe().toStdString();
        if (result.folders) {
            // Exact equality is meant: the text must give the nearest double. 18446744073709551615
            // has no double of its own and becomes 18446744073709551616, as the literal does too.
            // The last two rows are the largest finite and the smallest positive double.
            EXPECT_EQ(result.folders->first().spacing, c.value);
        }
    }
}

TEST(FolderJsonReadTest, DocumentKeepsFolderOrder)
{
    // An empty array is a valid document with no folders, which callers can tell from a failure by
    // the optional.
    const Decoded empty = decode(QByteArray("[]"));
    ASSERT_TRUE(empty.folders);
    EXPECT_TRUE(empty.folders->isEmpty());

    QJsonArray document;
    for (const char* name : {"一", "二", "三"}) {
        QJsonObject folder = minimalFolder(QString::fromUtf8(name));
        // The folders get different ids, so the test does not depend on how repeated ids would be
        // treated.
        folder.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces));
        document.append(folder);
    }
    const Decoded result = decode(document);
    ASSERT_TRUE(result.folders);
    ASSERT_EQ(result.folders->size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result.folders->at(i).name, document[i].toObject()["name"].toString());
}

TEST(FolderJsonReadTest, BytesPastTheEndAreNeverRead)
{
    const QByteArray json = QJsonDocument(QJsonArray{minimalFolder()}).toJson(QJsonDocument::Compact);
    // Spare capacity holding text that would change the document if it were read.
    QByteArray roomy = json + QByteArray(2 * FolderJson::decoderPadding, '}');
    // Truncating changes the size and leaves the capacity and the braces behind it in place. A
    // reader that relied on the spare room without clearing it would run into those braces.
    roomy.truncate(json.size());
    // Makes sure that the first variant really has the room. If the buffer had shrunk, both
    // variants would exercise the same path.
    ASSERT_GE(roomy.capacity() - roomy.size(), FolderJson::decoderPadding);
    // Wraps the bytes without copying them, so the array reports no spare room. It does not own
    // the memory, so json must outlive it.
    const QByteArray tight = QByteArray::fromRawData(json.constData(), json.size());

    for (const auto& [variant, bytes] : {std::pair{"spare capacity", roomy}, std::pair{"no spare capacity", tight}}) {
        SCOPED_TRACE(variant);
        const Decoded result = decode(bytes);
        ASSERT_TRUE(result.folders) << result.error.describe().toStdString();
        ASSERT_EQ(result.folders->size(), 1);
        EXPECT_EQ(result.folders->first().name, QStringLiteral("工作"));
    }
    // The missing bracket still lies in memory right behind the last byte. A reader that looked
    // one byte too far would find it and accept the document.
    const QByteArray cut = QByteArray::fromRawData(json.constData(), json.size() - 1);
    EXPECT_FALSE(decode(cut).folders) << "the closing bracket is outside the bytes";
}

// ---------------------------------------------------------------- reading: failures

struct FailureCase {
    // Used only in the trace, to name the case when it fails; the expectations do not depend on
    // it.
    const char* why;
    // Chooses where the bad value goes: into the third slot of the middle folder, or into that
    // folder itself.
    bool inSlot;
    const char* key;
    QJsonValue value; // undefined: the key is left out
};

// Every case fails inside the third slot or the second folder of an otherwise
// valid document, so the whole document must fail and say where.
TEST(FolderJsonFailureTest, OneBadValueFailsTheWholeDocumentAndSaysWhere)
{
    const QJsonValue absent(QJsonValue::Undefined), null(QJsonValue::Null);
    const FailureCase cases[] = {
        {"missing", false, "id", absent},
        {"null", false, "id", null},
        {"missing", false, "name", absent},
        {"null", false, "name", null},
        {"missing", true, "id", absent},
        {"null", true, "id", null},
        {"missing", true, "displayName", absent},
        {"null", true, "displayName", null},
        {"missing", true, "symbolName", absent},
        {"null", true, "symbolName", null},
        {"missing", true, "launchKind", absent},
        {"null", true, "launchKind", null},
        {"missing", true, "launchValue", absent},
        {"null", true, "launchValue", null},

        {"wrong type", false, "id", 42},
        {"wrong type", false, "name", 42},
        {"wrong type", false, "name", QJsonArray{"工作"}},
        {"wrong type", false, "layout", 3},
        {"wrong type", false, "mediumLayout", true},
        {"wrong type", false, "largeLayout", QJsonObject{}},
        {"wrong type", false, "slots", QJsonObject{}},
        {"wrong type", false, "slots", "[]"},
        {"wrong type", false, "showNames", "true"},
        {"wrong type", false, "showNames", 1},
        {"wrong type", false, "iconScale", "1.0"},
        {"wrong type", false, "spacing", true},
        {"wrong type", false, "widgetMargin", QJsonArray{12}},
        {"wrong type", false, "iconCornerRatio", "0.24"},
        {"wrong type", false, "theme", 0},
        {"wrong type", false, "isDemo", 0},
        {"wrong type", false, "createdAt", 1740817800},
        {"wrong type", false, "updatedAt", 1740817800.0},
        {"wrong type", true, "id", 7},
        {"wrong type", true, "displayName", 1},
        {"wrong type", true, "symbolName", QJsonObject{}},
        {"wrong type", true, "iconFileName", false},
        {"wrong type", true, "launchKind", 1},
        {"wrong type", true, "launchValue", false},
        {"wrong type", true, "launchSource", 0},
        {"wrong type", true, "applicationName", QJsonArray{}},

        {"unknown raw value", false, "layout", "grid5x5"},
        {"unknown raw value", false, "layout", "Grid3x3"},
        {"unknown raw value", false, "layout", ""},
        {"unknown raw value", false, "mediumLayout", "grid5x5"},
        {"unknown raw value", false, "largeLayout", "GRID8X8"},
        {"unknown raw value", false, "theme", "Dark"},
        {"unknown raw value", false, "theme", "system"},
        {"unknown raw value", true, "launchKind", "Application"},
        {"unknown raw value", true, "launchKind", "URL"},
        {"unknown raw value", true, "launchKind", ""},
        {"unknown raw value", true, "launchSource", "App"},
        {"unknown raw value", true, "launchSource", "user"},

        {"braces", false, "id", "{6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3}"},
        {"no hyphens", false, "id", "6F1C2A9E3B4D4E5FA6B7C8D9E0F1A2B3"},
        {"too short", false, "id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B"},
        {"too long", false, "id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B30"},
        {"hyphen moved", false, "id", "6F1C2A9E3-B4D-4E5F-A6B7-C8D9E0F1A2B3"},
        {"not hex", false, "id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2BG"},
        {"not hex", true, "id", "g0a1b2c3-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
        {"not hex", false, "id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B/"},
        {"not hex", true, "id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4:"},
        {"not hex", false, "id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1@2B3"},
        {"not hex", true, "id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2`3c4d"},
        {"not hex", false, "id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B "},
        {"hyphen for a digit", true, "id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c-d"},
        {"hyphen for a digit", false, "id", "-F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3"},
        // Bytes whose low seven bits are hex digits ("°" is C2 B0).
        {"not ASCII", false, "id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2°"},
        {"not ASCII", true, "id", "0a1b2c3d-°e5f-4a6b-8c7d-9e0f1a2b3c4d"},
        {"empty", false, "id", ""},
        {"urn", true, "id", "urn:uuid:0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b"},
        {"spaces", true, "id", " 0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D "},

        {"fractional seconds", false, "createdAt", "2025-03-01T08:30:00.5Z"},
        {"fractional seconds", false, "updatedAt", "2025-03-01T08:30:00.000Z"},
        {"fractional seconds", false, "createdAt", "2025-03-01T16:30:00.123+08:00"},
        {"no zone", false, "createdAt", "2025-03-01T08:30:00"},
        {"space separator", false, "updatedAt", "2025-03-01 08:30:00Z"},
        {"date only", false, "createdAt", "2025-03-01"},
        {"no seconds", false, "createdAt", "2025-03-01T08:30Z"},
        {"no such day", false, "createdAt", "2025-02-30T08:30:00Z"},
        {"hour 24", false, "updatedAt", "2025-03-01T24:00:00Z"},
        {"minute 60", false, "createdAt", "2025-03-01T08:60:00Z"},
        {"trailing text", false, "createdAt", "2025-03-01T08:30:00Zs"},
        {"empty", false, "updatedAt", ""},
        {"words", false, "createdAt", "yesterday"},
    };

    for (const FailureCase& c : cases) {
        SCOPED_TRACE(
            testing::Message() << (c.inSlot ? "slot " : "folder ") << c.key << ": " << c.why << " "
                               << QJsonDocument(QJsonArray{c.value}).toJson(QJsonDocument::Compact).toStdString());
        QJsonArray slots = numberedSlots(3);
        if (c.inSlot)
            slots[2] = with(slots[2].toObject(), QLatin1String(c.key), c.value);
        QJsonObject badFolder = with(minimalFolder(QStringLiteral("工作")), "slots", slots);
        if (!c.inSlot)
            badFolder = with(badFolder, QLatin1String(c.key), c.value);
        const QJsonArray document{minimalFolder(QStringLiteral("家")), badFolder, minimalFolder(QStringLiteral("后"))};

        const Decoded result = decode(document);
        ASSERT_FALSE(result.folders.has_value());
        EXPECT_EQ(result.error.folderIndex, 1);
        EXPECT_EQ(result.error.slotIndex, c.inSlot ? 2 : -1);
        EXPECT_EQ(result.error.key, QLatin1String(c.key));
        if (std::string_view(c.key) == "name")
            EXPECT_FALSE(result.error.folderName.has_value());
        else
            EXPECT_EQ(result.error.folderName, std::optional<QString>(QStringLiteral("工作")));
        EXPECT_FALSE(result.error.reason.isEmpty());
    }
}

TEST(FolderJsonFailureTest, DocumentThatIsNotAnArrayOfFoldersFails)
{
    const struct {
        const char* json;
        // -1 means that no single folder is to blame. Broken syntax always gives -1 here, even
        // where a folder was complete or wrong before it: "[1,]" is reported as bad JSON and not
        // as a bad first folder.
        int folderIndex;
        // Set only when the element in the slot list is itself not an object; both such cases have
        // it at index 0.
        int slotIndex;
    } cases[] = {
        {"", -1, -1},
        {"   ", -1, -1},
        {"[", -1, -1},
        {"[{\"id\":\"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3\",\"name\":\"x\"}", -1, -1},
        {"[] []", -1, -1},
        {"[1,]", -1, -1},
        {"null", -1, -1},
        {"{}", -1, -1},
        {"\"folders\"", -1, -1},
        {"[null]", 0, -1},
        {"[[]]", 0, -1},
        {"[{\"id\":\"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3\",\"name\":\"x\"}, 5]", 1, -1},
        {"[{\"id\":\"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3\",\"name\":\"x\",\"slots\":[null]}]", 0, 0},
        {"[{\"id\":\"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3\",\"name\":\"x\",\"slots\":[\"slot\"]}]", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Decoded result = decode(QByteArray(c.json));
        ASSERT_FALSE(result.folders.has_value());
        EXPECT_EQ(result.error.folderIndex, c.folderIndex);
        EXPECT_EQ(result.error.slotIndex, c.slotIndex);
        // In these cases the value as a whole is wrong and not the value of some key, so no key
        // may be named.
        EXPECT_TRUE(result.error.key.isEmpty());
        EXPECT_FALSE(result.error.reason.isEmpty());
    }
}

TEST(FolderJsonFailureTest, FolderNameIsFoundWhereverItStands)
{
    // The name comes after the bad slot in the text.
    const QByteArray json = R"([{"id":"6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3","slots":[{)"
                            R"("id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","displayName":"","symbolName":"x",)"
                            R"("launchKind":"APP","launchValue":""}],"name":"\u5de5\u4f5c"}])";
    // A reader that filled in the error from what it had read so far would have no name yet, so
    // the name must be looked up apart from the order of the keys.
    const Decoded result = decode(json);
    ASSERT_FALSE(result.folders.has_value());
    EXPECT_EQ(result.error.folderName, std::optional<QString>(QStringLiteral("工作")));
    // The stored indexes count from zero and the text from one, so folder 0 and slot 0 both appear
    // as 1. The reason is taken from the error, which keeps this test off its wording.
    EXPECT_EQ(result.error.describe(),
              QStringLiteral("folder 1 (\"工作\"), slot 1, key \"launchKind\": ") + result.error.reason);
}

// Of a bad slot value and a slot that is no object, the one met first in
// the text is the one reported.
TEST(FolderJsonFailureTest, FirstBadSlotIsReported)
{
    const QJsonObject badKind = with(minimalSlot(), "launchKind", "APP");
    const struct {
        const char* description;
        QJsonArray slots;
        int slotIndex;
        QString key;
    } cases[] = {
        {"bad value first", {minimalSlot(), badKind, 7}, 1, QStringLiteral("launchKind")},
        {"no object first", {minimalSlot(), 7, badKind}, 1, QString()},
        {"no object alone", {minimalSlot(), minimalSlot(), "slot"}, 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const Decoded result = decode(QJsonArray{with(minimalFolder(), "slots", c.slots)});
        ASSERT_FALSE(result.folders.has_value());
        EXPECT_EQ(result.error.folderIndex, 0);
        EXPECT_EQ(result.error.slotIndex, c.slotIndex);
        EXPECT_EQ(result.error.key, c.key);
    }

    const Decoded nameFirst = decode(QJsonArray{with(with(minimalFolder(), "slots", QJsonArray{7}), "name", 1)});
    ASSERT_FALSE(nameFirst.folders.has_value());
    EXPECT_EQ(nameFirst.error.slotIndex, -1);
    EXPECT_EQ(nameFirst.error.key, QStringLiteral("name"));
}

TEST(FolderJsonFailureTest, ReusedErrorDescribesOnlyTheLatestFailure)
{
    FolderDecodeError error;
    const QByteArray first = QJsonDocument(QJsonArray{with(minimalFolder(), "theme", "Dark")}).toJson();
    // This failure fills in the folder name, which the next calls must clear again, as they reuse
    // the same error object.
    ASSERT_FALSE(FolderJson::decodeFolders(first, readTime, &error));
    ASSERT_EQ(error.folderName, std::optional<QString>(QStringLiteral("工作")));

    const QByteArray second = QJsonDocument(QJsonArray{with(minimalFolder(), "name", 7)}).toJson();
    ASSERT_FALSE(FolderJson::decodeFolders(second, readTime, &error));
    EXPECT_EQ(error.key, QStringLiteral("name"));
    // A name left over from the first call would blame the wrong folder, since the second document
    // has no readable name.
    EXPECT_FALSE(error.folderName.has_value()) << error.describe().toStdString();

    ASSERT_FALSE(FolderJson::decodeFolders(first, readTime, &error));
    ASSERT_FALSE(FolderJson::decodeFolders("{}", readTime, &error));
    // A failure of the whole document must reset the position too: the call before it had left the
    // index of a folder.
    EXPECT_EQ(error.folderIndex, -1);
    EXPECT_FALSE(error.folderName.has_value()) << error.describe().toStdString();
}

TEST(FolderDecodeErrorTest, DescribeCountsFromOneAndLeavesOutWhatIsUnknown)
{
    // The name "50% %1" holds a place marker of QString::arg. If the text were built by chained
    // arg calls, a later one would fill the marker inside the name. The rows also leave out name,
    // slot and key in turn, down to the bare reason.
    const struct {
        FolderDecodeError error;
        const char* text;
    } cases[] = {
        {{1, QStringLiteral("工作"), 4, QStringLiteral("launchKind"), QStringLiteral("unknown value \"APP\"")},
         "folder 2 (\"工作\"), slot 5, key \"launchKind\": unknown value \"APP\""},
        {{0, std::nullopt, -1, QStringLiteral("id"), QStringLiteral("required key is missing")},
         "folder 1, key \"id\": required key is missing"},
        {{2, QStringLiteral("50% %1"), 0, QString(), QStringLiteral("the slot is null")},
         "folder 3 (\"50% %1\"), slot 1: the slot is null"},
        {{-1, std::nullopt, -1, QString(), QStringLiteral("not valid JSON")}, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.describe(), QString::fromUtf8(c.text));
    }
}

// ---------------------------------------------------------------- writing

TEST(FolderJsonWriteTest, WritesEveryFieldUnderItsKey)
{
    const QuilloModel folder = fullFolder();
    const QJsonArray document = written({folder});
    ASSERT_EQ(document.size(), 1);
    // The slots are taken out of the object, so what remains can be compared as a whole and the
    // slots can be checked separately.
    QJsonObject object = document[0].toObject();
    const QJsonArray slots = object.take("slots").toArray();

    // The id was set in lower case and must come out in upper case. The update time was 17:15:42
    // at +08:00 and must come out as 09:15:42Z.
    const QJsonObject expected{
        {"id", "6F1C2A9E-3B4D-4E5F-A6B7-C8D9E0F1A2B3"},
        {"name", folder.name},
        {"layout", "grid2x2"},
        {"mediumLayout", "grid9x4"},
        {"largeLayout", "grid8x8"},
        {"showNames", false},
        {"iconScale", 0.85},
        {"spacing", 1.0 / 3.0},
        {"widgetMargin", 0},
        {"iconCornerRatio", -2.5},
        {"theme", "dark"},
        {"isDemo", true},
        {"createdAt", "2025-03-01T08:30:00Z"},
        {"updatedAt", "2025-03-02T09:15:42Z"},
    };
    // Comparing whole objects also catches a key that should not be there, which checks on single
    // keys would miss.
    EXPECT_EQ(object, expected);

    // Three slots were set and the rest is padding up to the 8x8 layout, all of it written out.
    ASSERT_EQ(slots.size(), 64);
    const QJsonObject app{
        {"id", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"},
        {"displayName", "微信"},
        {"symbolName", "message.fill"},
        {"iconFileName", "3F2504E0-4F89-11D3-9A0C-0305E82C3301.png"},
        {"launchKind", "application"},
        {"launchValue", "com.tencent.xin"},
        {"launchSource", "app"},
        {"applicationName", "微信"},
    };
    EXPECT_EQ(slots[0].toObject(), app);
    EXPECT_EQ(slots[1].toObject()["launchKind"], QJsonValue("shortcut"));
    EXPECT_EQ(slots[1].toObject()["launchSource"], QJsonValue("system"));
    EXPECT_EQ(slots[2].toObject()["launchKind"], QJsonValue("url"));
    // The first slot behind the three set ones, so a blank slot is written in full with the kind
    // none.
    EXPECT_EQ(slots[3].toObject()["launchKind"], QJsonValue("none"));
}

TEST(FolderJsonWriteTest, OptionalSlotKeysAreLeftOutWhenAbsent)
{
    // The launch source belongs here although the reader treats it as optional: it is always
    // written.
    const QSet<QString> always{"id", "displayName", "symbolName", "launchKind", "launchValue", "launchSource"};
    const struct {
        std::optional<QString> iconFileName;
        std::optional<QString> applicationName;
        // An empty string counts as present, so the last case expects both keys even though
        // neither has any text.
        QSet<QString> extra;
    } cases[] = {
        {std::nullopt, std::nullopt, {}},
        {QStringLiteral("A.png"), std::nullopt, {"iconFileName"}},
        {std::nullopt, QStringLiteral("微信"), {"applicationName"}},
        {QString(), QString(), {"iconFileName", "applicationName"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extra.size() << " optional keys");
        QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
        folder.slots[0].iconFileName = c.iconFileName;
        folder.slots[0].applicationName = c.applicationName;
        const QJsonArray document = written({folder});
        ASSERT_EQ(document.size(), 1);
        const QJsonObject object = document[0].toObject();
        EXPECT_EQ(keysOf(object), (QSet<QString>{"id", "name", "layout", "mediumLayout", "largeLayout", "slots",
                                                 "showNames", "iconScale", "spacing", "widgetMargin", "iconCornerRatio",
                                                 "theme", "isDemo", "createdAt", "updatedAt"}));
        const QJsonArray slots = object["slots"].toArray();
        ASSERT_EQ(slots.size(), 36);
        EXPECT_EQ(keysOf(slots[0].toObject()), always + c.extra);
        // The neighbouring slot has neither value, so a key carried over from the slot written
        // before it would show here.
        EXPECT_EQ(keysOf(slots[1].toObject()), always);
    }
}

TEST(FolderJsonWriteTest, KeysOfEveryObjectAreSorted)
{
    // Two folders, one with optional slot keys and one without, so the order is checked for
    // objects with different sets of keys.
    const auto bytes = FolderJson::encodeFolders({fullFolder(), QuilloModel::blank(QStringLiteral("家"))});
    ASSERT_TRUE(bytes);
    const QList<QStringList> objects = keyOrders(*bytes);
    // Two folders with 64 and 36 slots give 102 objects. The count also shows that the scan saw
    // every object before their order is judged.
    ASSERT_EQ(objects.size(), 2 + 64 + 36);
    for (const QStringList& keys : objects) {
        SCOPED_TRACE(keys.join(QStringLiteral(", ")).toStdString());
        // An empty list counts as sorted, so without this check a scan that found no keys would
        // pass.
        EXPECT_FALSE(keys.isEmpty());
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
}

TEST(FolderJsonWriteTest, DatesAreWrittenInUtcWholeSecondsWithZ)
{
    const QTimeZone plusEight = QTimeZone(8 * 3600);
    const QTimeZone minusFive = QTimeZone(-5 * 3600);
    // Fractions are cut and not rounded: 08:30:59.999 stays at second 59. Converting to UTC can
    // move the day or the year, as 22:00:05 on 31 December at -05:00 becomes 03:00:05 on 1
    // January. The year 999 is padded to four digits.
    const struct {
        QDateTime date;
        const char* text;
    } cases[] = {
        {utc(2025, 3, 1, 8, 30, 0), "2025-03-01T08:30:00Z"},
        {utc(2025, 3, 1, 8, 30, 0, 750), "2025-03-01T08:30:00Z"},
        {utc(2025, 3, 1, 8, 30, 59, 999), "2025-03-01T08:30:59Z"},
        {QDateTime(QDate(2025, 3, 1), QTime(16, 30, 0), plusEight), "2025-03-01T08:30:00Z"},
        {QDateTime(QDate(2025, 3, 1), QTime(2, 0, 0), plusEight), "2025-02-28T18:00:00Z"},
        {QDateTime(QDate(2025, 12, 31), QTime(22, 0, 5), minusFive), "2026-01-01T03:00:05Z"},
        {utc(999, 1, 2, 3, 4, 5), "0999-01-02T03:04:05Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
        // The date is set on the model directly, with its own offset, so the conversion to UTC has
        // to happen in the writer.
        folder.createdAt = c.date;
        folder.updatedAt = c.date;
        const QJsonArray document = written({folder});
        ASSERT_EQ(document.size(), 1);
        EXPECT_EQ(document[0].toObject()["createdAt"].toString(), QLatin1String(c.text));
        EXPECT_EQ(document[0].toObject()["updatedAt"].toString(), QLatin1String(c.text));
    }
}

TEST(FolderJsonWriteTest, ValuesThatCannotBeWrittenFailTheWholeDocument)
{
    // JSON has no way to write NaN or infinity, so a folder holding one cannot be saved without
    // changing it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* why;
        // A plain function pointer is enough because the lambdas capture nothing; the number comes
        // in as an argument. The two date cases ignore it and set an invalid date.
        void (*spoil)(QuilloModel&, double);
        double number;
    } cases[] = {
        {"iconScale NaN", [](QuilloModel& f, double n) { f.iconScale = n; }, nan},
        {"iconScale infinity", [](QuilloModel& f, double n) { f.iconScale = n; }, infinity},
        {"spacing -infinity", [](QuilloModel& f, double n) { f.spacing = n; }, -infinity},
        {"spacing NaN", [](QuilloModel& f, double n) { f.spacing = n; }, nan},
        {"widgetMargin infinity", [](QuilloModel& f, double n) { f.widgetMargin = n; }, infinity},
        {"iconCornerRatio NaN", [](QuilloModel& f, double n) { f.iconCornerRatio = n; }, nan},
        {"iconCornerRatio -infinity", [](QuilloModel& f, double n) { f.iconCornerRatio = n; }, -infinity},
        {"no createdAt", [](QuilloModel& f, double) { f.createdAt = QDateTime(); }, 0},
        {"no updatedAt", [](QuilloModel& f, double) { f.updatedAt = QDateTime(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QuilloModel bad = QuilloModel::blank(QStringLiteral("坏"));
        c.spoil(bad, c.number);
        EXPECT_FALSE(FolderJson::encodeFolders({bad}).has_value());
        // A good folder in front must not lead to a document with only part of the folders, as
        // saving that would lose the rest.
        EXPECT_FALSE(FolderJson::encodeFolders({fullFolder(), bad}).has_value()) << "after a good folder";
    }
}

// ---------------------------------------------------------------- round trip

// The exact bytes a folder name is written as: escapes only where JSON needs
// them, UTF-8 for the rest, and a lone surrogate as '?'.
TEST(FolderJsonWriteTest, TextsAreWrittenAsEscapedUtf8)
{
    const struct {
        const char* what;
        QString text;
        QByteArray written;
    } cases[] = {
        {"ascii", QStringLiteral("Work 1/2"), R"("Work 1/2")"},
        {"empty", QString(), R"("")"},
        {"quote and backslash", QStringLiteral("a\"b\\c"), R"("a\"b\\c")"},
        {"named escapes", QStringLiteral("a\nb\rc\td"), R"("a\nb\rc\td")"},
        {"other controls", QString(QChar(0x01)) + QChar(0x1F) + QChar(0x08) + QChar(0x0C) + QChar(0x00),
         R"("\u0001\u001f\u0008\u000c\u0000")"},
        {"delete is not escaped", QString(QChar(0x7F)), "\"\x7F\""},
        {"two bytes", QStringLiteral("é ß"), "\"\xC3\xA9 \xC3\x9F\""},
        {"three bytes", QStringLiteral("工作\u20AC\uFFFF"), "\"\xE5\xB7\xA5\xE4\xBD\x9C\xE2\x82\xAC\xEF\xBF\xBF\""},
        {"pair", QString::fromUcs4(U"\U0001F600\U0010FFFF"), "\"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
        {"lone high", QString(QChar(0xD83D)) + QLatin1Char('x'), R"("?x")"},
        {"high at the end", QStringLiteral("x") + QChar(0xD83D), R"("x?")"},
        {"lone low", QString(QChar(0xDE00)) + QChar(0xDE00), R"("??")"},
        {"high before high and low", QString(QChar(0xD83D)) + QString::fromUcs4(U"\U0001F600"),
         "\"?\xF0\x9F\x98\x80\""},
        {"escapes inside long runs", QStringLiteral("abcdefghij\"klmnopqrs\\tuvwxyz0123\n456789") + QChar(0x01),
         R"("abcdefghij\"klmnopqrs\\tuvwxyz0123\n456789\u0001")"},
        {"delete inside a long run", QStringLiteral("abcdefgh") + QChar(0x7F) + QStringLiteral("ijklmnop"),
         "\"abcdefgh\x7Fijklmnop\""},
        {"non-ASCII after long runs",
         QStringLiteral("abcdefgh") + QChar(0xE9) + QStringLiteral("ijklmnop") + QChar(0xFF22) +
             QStringLiteral("qrstuvwx") + QChar(0x0122) + QStringLiteral("yz"),
         "\"abcdefgh\xC3\xA9ijklmnop\xEF\xBC\xA2qrstuvwx\xC4\xA2yz\""},
        {"mixed", QStringLiteral("\u5de5\"\n") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("z"),
         "\"\xE5\xB7\xA5\\\"\\n\xF0\x9F\x98\x80z\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = FolderJson::encodeFolders({QuilloModel::blank(c.text)});
        ASSERT_TRUE(bytes);
        const QByteArray key = "\"name\" : ";
        const qsizetype at = bytes->indexOf(key) + key.size();
        const qsizetype lineEnd = bytes->indexOf(",\n", at);
        EXPECT_EQ(bytes->mid(at, lineEnd - at), c.written);
    }
}

TEST(FolderJsonRoundTripTest, WrittenFoldersReadBackEqual)
{
    QuilloModel withFractions = QuilloModel::blank(QStringLiteral("家"));
    withFractions.createdAt = utc(2025, 3, 1, 8, 30, 0, 640);
    withFractions.updatedAt = utc(2025, 3, 1, 9, 0, 0, 1);
    const QList<QuilloModel> folders{fullFolder(), withFractions, DemoFolder::make(), QuilloModel::blank(QString())};

    const auto bytes = FolderJson::encodeFolders(folders);
    ASSERT_TRUE(bytes);
    const Decoded result = decode(*bytes);
    ASSERT_TRUE(result.folders) << result.error.describe().toStdString();
    ASSERT_EQ(result.folders->size(), folders.size());
    for (qsizetype i = 0; i < folders.size(); ++i) {
        SCOPED_TRACE(folders[i].name.toStdString());
        QuilloModel expected = folders[i];
        expected.createdAt = wholeSeconds(expected.createdAt);
        expected.updatedAt = wholeSeconds(expected.updatedAt);
        EXPECT_EQ(result.folders->at(i), expected);
    }
    EXPECT_EQ(FolderJson::encodeFolders(*result.folders), bytes) << "writing again gives the same bytes";
}

// Whatever date reads must also save, or every later save of the file fails.
TEST(FolderJsonRoundTripTest, DatesAtTheEndsOfTheYearsReadAndWriteBack)
{
    // The first and third rows lie outside the writable years in UTC and are moved to the nearest
    // end. The second and fourth land exactly on an end, as 01:00 at +01:00 is 00:00:00 in UTC,
    // and must stay where they are.
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"0001-01-01T00:30:00+01:00", "0001-01-01T00:00:00Z"},
        {"0001-01-01T01:00:00+01:00", "0001-01-01T00:00:00Z"},
        {"9999-12-31T23:30:00-01:00", "9999-12-31T23:59:59Z"},
        {"9999-12-31T22:59:59-01:00", "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QJsonObject object = with(minimalFolder(), "createdAt", c.text);
        object.insert("updatedAt", c.text);
        const auto folder = readOne(object);
        ASSERT_TRUE(folder);
        const auto bytes = FolderJson::encodeFolders({*folder});
        ASSERT_TRUE(bytes) << "read, then could not be written";
        // This local hides the helper of the same name in the rest of the loop body. The parse
        // needs no check of its own: if it failed, the date texts below would be empty and not
        // match.
        const QJsonObject written = QJsonDocument::fromJson(*bytes).array().first().toObject();
        EXPECT_EQ(written["createdAt"].toString(), QLatin1String(c.written));
        EXPECT_EQ(written["updatedAt"].toString(), QLatin1String(c.written));
        const Decoded again = decode(*bytes);
        ASSERT_TRUE(again.folders);
        // The moved date must be stable: reading what was written gives the same folder and does
        // not shift it again.
        EXPECT_EQ(again.folders->first(), *folder);
    }
}

TEST(FolderJsonRoundTripTest, EmptyDocumentRoundTrips)
{
    // Having no folders is a valid state to save, so it must give a document that reads back as an
    // empty list and not as a failure.
    const auto bytes = FolderJson::encodeFolders({});
    ASSERT_TRUE(bytes);
    const Decoded result = decode(*bytes);
    ASSERT_TRUE(result.folders);
    EXPECT_TRUE(result.folders->isEmpty());
}

} // namespace
