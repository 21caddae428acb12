/*
 * Checks how a folder slot's address travels through an intent and how version text is read. An
 * intent turns folder, slot index and widget size into a map of named values, and
 * SlotAddress::from reads such a map back, giving nothing when the folder or index is absent or of
 * the wrong type. The other tests pin declared texts, modes and parameter order, then
 * SystemVersion's fallback and comparison.
 */
#include "OpenSlotIntent.h"
#include "SlotOpenError.h"
#include "SystemVersion.h"

#include <gtest/gtest.h>

TEST(OpenSlotIntentTest, CarriesTheSlotsAddressAsText)
{
    const QUuid folder = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    const IntentValue intent = OpenSlotIntent(folder, 7, FolderWidgetSize::medium).intentValue();
    EXPECT_EQ(intent.type, QStringLiteral("OpenSlotIntent"));
    // The id goes out in upper case without braces, although it was read in lower case with them;
    // the index stays a number and the size becomes its name.
    EXPECT_EQ(intent.parameters,
              (QVariantMap{{QStringLiteral("folderID"), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")},
                           {QStringLiteral("slotIndex"), 7},
                           {QStringLiteral("widgetSize"), QStringLiteral("medium")}}));
    EXPECT_EQ(OpenSlotInBackgroundIntent(folder, 0, FolderWidgetSize::large).intentValue().type,
              QStringLiteral("OpenSlotInBackgroundIntent"));

    const std::optional<SlotAddress> back = SlotAddress::from(intent.parameters);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, SlotAddress(folder, 7, FolderWidgetSize::medium));
}

TEST(OpenSlotIntentTest, ReadsOnlyWellTypedAddresses)
{
    struct Case {
        const char* name;
        QVariantMap parameters;
        bool accepted;
        // Compared for accepted rows alone. A missing size and one of the wrong type both read as
        // nullopt, so neither refuses the address.
        std::optional<QString> widgetSize;
    };
    const QString id = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    const Case cases[] = {
        {"no size", {{"folderID", id}, {"slotIndex", 3}}, true, std::nullopt},
        {"size of another type", {{"folderID", id}, {"slotIndex", 3}, {"widgetSize", 2}}, true, std::nullopt},
        {"no folder", {{"slotIndex", 3}}, false, std::nullopt},
        {"index as text", {{"folderID", id}, {"slotIndex", QStringLiteral("3")}}, false, std::nullopt},
        {"folder as number", {{"folderID", 5}, {"slotIndex", 3}}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SlotAddress> address = SlotAddress::from(c.parameters);
        ASSERT_EQ(address.has_value(), c.accepted);
        if (address) {
            EXPECT_EQ(address->widgetSize, c.widgetSize);
        }
    }
    // Kept whole, so that the launcher refuses it instead of opening slot 3.
    const auto wide = SlotAddress::from({{"folderID", id}, {"slotIndex", qint64(4294967299)}});
    ASSERT_TRUE(wide.has_value());
    // 4294967299 is 2^32 + 3, so a cast to 32 bits on the way would leave 3.
    EXPECT_EQ(wide->slotIndex, 4294967299);
}

TEST(OpenSlotIntentTest, DeclaresTitlesModesAndParameters)
{
    EXPECT_STREQ(OpenSlotIntent::title, "打开文件夹位置");
    EXPECT_STREQ(OpenSlotInBackgroundIntent::title, "打开文件夹应用");
    EXPECT_EQ(OpenSlotIntent::supportedModes, (IntentModes{false, true, false}));
    EXPECT_EQ(OpenSlotInBackgroundIntent::supportedModes, (IntentModes{true, false, true}));
    EXPECT_FALSE(OpenSlotIntent::isDiscoverable);
    const QList<IntentParameterInfo> parameters = SlotAddress::parameterInfo();
    ASSERT_EQ(parameters.size(), 3);
    EXPECT_STREQ(parameters[1].title, "位置编号");
    EXPECT_TRUE(parameters[1].stepper);
    EXPECT_EQ(description(SlotOpenError::invalidPosition), QStringLiteral("这个位置已不可用，请重新选择文件夹。"));
}

TEST(SystemVersionTest, ParsesOneToThreeNumbers)
{
    const SystemVersion fallback{27, 0, 0};
    struct Case {
        const char* text;
        SystemVersion expected;
    };
    // Left-out parts count as 0 and outer spaces are dropped, so " 26.1 " gives 26.1.0. A fourth
    // part, a sign, a letter or empty text gives the whole fallback, not the numbers read so far.
    const Case cases[] = {
        {"26.4", {26, 4, 0}}, {"27", {27, 0, 0}}, {"27.0.1", {27, 0, 1}}, {" 26.1 ", {26, 1, 0}},
        {"", fallback},       {"26.x", fallback}, {"1.2.3.4", fallback},  {"-1", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemVersion::parse(QLatin1String(c.text), fallback), c.expected) << c.text;
    EXPECT_TRUE((SystemVersion{27, 0, 0}).isAtLeast(27));
    // The major number decides first: 26 stays below 27 however large the rest, and 28.0 passes
    // 27.1 despite its lower minor.
    EXPECT_FALSE((SystemVersion{26, 99, 99}).isAtLeast(27));
    EXPECT_TRUE((SystemVersion{28, 0, 0}).isAtLeast(27, 1));
}
