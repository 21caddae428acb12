/*
 * Checks what the widget extension hands to a host: the entries of the folder and shortcut
 * providers, the configurations they are given, and the descriptions of widgets and intents. Tests
 * write a folders file, and the providers read it through a SharedStore to settle which folder an
 * entry shows. The declared widget depends on QUILLO_SYSTEM_VERSION, which belongs to the whole
 * process, so the tests that set it also unset it before they end.
 */
#include "FolderProvider.h"
#include "QuilloWidgetBundle.h"
#include "QuilloWidgetExtension.h"
#include "SharedStore.h"
#include "ShortcutProvider.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

namespace {

QuilloModel folderNamed(const QString& name)
{
    QuilloModel folder = QuilloModel::blank(name);
    // A fixed time keeps the folders the same on each run, whatever the clock says.
    folder.createdAt = folder.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 30), Qt::UTC);
    return folder;
}

WidgetKit::TimelineContext context(bool preview)
{
    return {Content::WidgetFamily::systemSmall, WidgetKit::displaySize(Content::WidgetFamily::systemSmall), preview};
}

// The name of the folder an entry shows, "-" for none, "demo" for the sample.
std::string shown(const std::optional<QuilloModel>& folder)
{
    // The sample is recognised by its flag and not by its name, so a changed sample name does not
    // affect the expectations.
    if (!folder)
        return "-";
    return folder->isDemo ? "demo" : folder->name.toStdString();
}

class WidgetProviderTest : public WithTestEnvironment {
protected:
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this function: the
    // calling test goes on with its next line.
    static void store(const QList<QuilloModel>& folders) { ASSERT_TRUE(writeFoldersFile(folders)); }

    // The environment lives in the base class and is therefore set up before this store is
    // constructed.
    SharedStore sharedStore;

    QuilloModel a = folderNamed(QStringLiteral("甲"));
    QuilloModel b = folderNamed(QStringLiteral("乙"));
};

} // namespace

TEST_F(WidgetProviderTest, ResolvesTheChosenFolderOrTheOnlyOne)
{
    // It has the id of a stored folder but an outdated title. The expected result is the current
    // name, which shows that the id decides and the title is ignored.
    const FolderEntity renamedA{a.id, QStringLiteral("旧名字")};
    const FolderEntity gone{QUuid::createUuid(), QStringLiteral("已删除")};
    struct Case {
        const char* name;
        QList<QuilloModel> stored;
        std::optional<FolderEntity> chosen;
        std::string timeline; // FolderProvider and ShortcutProvider alike
        // Differs from the timeline only where no folder is found: the timeline then shows none,
        // the preview shows the sample.
        std::string shortcutPreview;
    };
    // The first and last rows belong together: a single folder is used when nothing was chosen,
    // but it does not replace a chosen folder that has been deleted. With two folders and no
    // choice, neither is picked.
    const Case cases[] = {
        {"one folder, none chosen", {a}, std::nullopt, "甲", "甲"},
        {"two folders, none chosen", {a, b}, std::nullopt, "-", "demo"},
        {"no folders", {}, std::nullopt, "-", "demo"},
        {"chosen by id, name changed since", {a, b}, renamedA, "甲", "甲"},
        {"chosen folder deleted, one left", {b}, gone, "-", "demo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        const FolderProvider::Timeline folderTimeline =
            FolderProvider{sharedStore}.timeline({c.chosen}, context(false));
        ASSERT_EQ(folderTimeline.entries.size(), 1);
        // The entry does not change with time, so no reload is scheduled.
        EXPECT_EQ(folderTimeline.policy, WidgetKit::Timeline::ReloadPolicy::never);
        EXPECT_EQ(shown(folderTimeline.entries.first().folder), c.timeline);
        // Even with a preview context the folder provider returns the timeline's folder, or none,
        // and not the sample.
        EXPECT_EQ(shown(FolderProvider{sharedStore}.snapshot({c.chosen}, context(true)).folder), c.timeline);

        GridShortcutIntent shortcuts;
        shortcuts.folder = c.chosen;
        // The context says preview on purpose: a timeline must ignore it, so the entry is not
        // marked as a preview and the sample does not appear.
        const ShortcutProvider::Timeline shortcutTimeline =
            ShortcutProvider{sharedStore}.timeline(shortcuts, context(true));
        ASSERT_EQ(shortcutTimeline.entries.size(), 1);
        EXPECT_EQ(shown(shortcutTimeline.entries.first().folder), c.timeline);
        EXPECT_FALSE(shortcutTimeline.entries.first().isPreview);

        const ShortcutEntry preview = ShortcutProvider{sharedStore}.snapshot(shortcuts, context(true));
        EXPECT_EQ(shown(preview.folder), c.shortcutPreview);
        // The mark follows the context and not the folder, so it is also set in the rows where a
        // real folder is shown.
        EXPECT_TRUE(preview.isPreview);
        EXPECT_EQ(shown(ShortcutProvider{sharedStore}.snapshot(shortcuts, context(false)).folder), c.timeline);
    }
}

TEST_F(WidgetProviderTest, PlaceholdersAlwaysShowTheSample)
{
    // With this one folder stored, a timeline would show it; the placeholder has to ignore the
    // store.
    store({a});
    EXPECT_EQ(shown(FolderProvider{sharedStore}.placeholder(context(false)).folder), "demo");
    const ShortcutEntry placeholder = ShortcutProvider{sharedStore}.placeholder(context(false));
    EXPECT_EQ(shown(placeholder.folder), "demo");
    EXPECT_TRUE(placeholder.isPreview);
}

TEST_F(WidgetProviderTest, ConfigurationsReadTheirStoredValues)
{
    WidgetKit::Configuration stored;
    stored.insert(QStringLiteral("folder"),
                  WidgetKit::EntityValue{a.id.toString(QUuid::WithoutBraces).toUpper(), a.name});
    stored.insert(QStringLiteral("slot4"),
                  WidgetKit::SystemShortcut{QStringLiteral("org.gnome.Calculator"), QStringLiteral("计算器")});
    // An entity where a shortcut belongs leaves the slot empty and does not disturb the others.
    stored.insert(QStringLiteral("slot12"), WidgetKit::EntityValue{QStringLiteral("wrong kind"), {}});

    const GridShortcutIntent intent = GridShortcutIntent::from(stored);
    ASSERT_TRUE(intent.folder.has_value());
    EXPECT_EQ(intent.folder->id, a.id);
    const auto ordered = intent.orderedShortcuts();
    ASSERT_EQ(ordered.size(), 12);
    // Slots are numbered from 1 and the list from 0, so slot4 is found at index 3; the list keeps
    // its empty places.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ordered[i].has_value(), i == 3) << i;
    EXPECT_EQ(ordered[3]->title, QStringLiteral("计算器"));
    EXPECT_EQ(GridShortcutIntent::from({}).orderedShortcuts().size(), 12);

    // An id that cannot be parsed means no folder, even though the title is that of a real one.
    stored.insert(QStringLiteral("folder"), WidgetKit::EntityValue{QStringLiteral("not a uuid"), a.name});
    EXPECT_FALSE(SelectFolderIntent::from(stored).folder.has_value());
}

TEST_F(WidgetProviderTest, ConfigurationIntentsOfferTheFolderInTheSummaryOnly)
{
    const WidgetKit::ConfigurationIntentDescription select = SelectFolderIntent::description();
    EXPECT_EQ(select.title, QStringLiteral("文件夹"));
    ASSERT_EQ(select.parameters.size(), 1);
    EXPECT_EQ(select.parameters.first().title, QStringLiteral("文件夹"));
    EXPECT_TRUE(select.parameters.first().inSummary);

    const WidgetKit::ConfigurationIntentDescription grid = GridShortcutIntent::description();
    ASSERT_EQ(grid.parameters.size(), 13);
    EXPECT_EQ(grid.parameters[0].name, QStringLiteral("folder"));
    EXPECT_TRUE(grid.parameters[0].inSummary);
    // The folder takes index 0, so each slot's index equals its position: 1 + 12 gives the 13
    // parameters.
    for (int position = 1; position <= 12; ++position) {
        const WidgetKit::ParameterDescription& slot = grid.parameters[position];
        EXPECT_EQ(slot.name, QStringLiteral("slot%1").arg(position));
        EXPECT_EQ(slot.title, QStringLiteral("位置 %1").arg(position));
        EXPECT_EQ(slot.type, WidgetKit::ParameterDescription::Type::systemShortcut);
        EXPECT_FALSE(slot.inSummary);
    }
}

TEST_F(WidgetProviderTest, TheBundleDeclaresOneWidgetBySystemVersion)
{
    struct Case {
        const char* version; // unset: the default
        const char* kind;
        const char* description;
    };
    // 26.99.99 and 27.0 lie on either side of the switch, which depends on the major version
    // alone; without a version the newer widget is declared.
    const Case cases[] = {
        {"26.4", "QuilloWidget", "选择保存的文件夹，打开目标、图标与排布统一在 App 内设置。"},
        {"26.99.99", "QuilloWidget", "选择保存的文件夹，打开目标、图标与排布统一在 App 内设置。"},
        {"27.0", "QuilloWidget27", "打开目标、图标与排布统一在 App 内设置，保存后同步到组件。"},
        {"28.1.2", "QuilloWidget27", "打开目标、图标与排布统一在 App 内设置，保存后同步到组件。"},
        {nullptr, "QuilloWidget27", "打开目标、图标与排布统一在 App 内设置，保存后同步到组件。"},
    };
    using Content::WidgetFamily;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "unset");
        if (c.version)
            qputenv("QUILLO_SYSTEM_VERSION", c.version);
        else
            qunsetenv("QUILLO_SYSTEM_VERSION");
        // Called again for each row, because the answer has to follow the variable as it is now.
        const QList<WidgetKit::WidgetDescription> widgets = QuilloWidgetBundle::body();
        ASSERT_EQ(widgets.size(), 1);
        const WidgetKit::WidgetDescription& widget = widgets.first();
        EXPECT_EQ(widget.kind, QLatin1String(c.kind));
        EXPECT_EQ(widget.displayName, QStringLiteral("文件夹"));
        EXPECT_EQ(widget.description, QString::fromUtf8(c.description));
        EXPECT_EQ(widget.supportedFamilies, (QList<WidgetFamily>{WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                                                 WidgetFamily::systemLarge}));
        EXPECT_TRUE(widget.contentMarginsDisabled);
        EXPECT_TRUE(widget.containerBackgroundRemovable);
    }
    qunsetenv("QUILLO_SYSTEM_VERSION");
}

TEST_F(WidgetProviderTest, TheExtensionServesOnlyTheDeclaredKindAndRefusesToLaunch)
{
    store({a, b});
    QuilloWidgetExtension extension;
    qputenv("QUILLO_SYSTEM_VERSION", "27.0");
    // At 27.0 the only declared kind is QuilloWidget27, so the same question for QuilloWidget gets
    // an empty list.
    EXPECT_EQ(extension.suggestedEntities(QStringLiteral("QuilloWidget27"), QStringLiteral("folder")).size(), 2);
    EXPECT_TRUE(extension.suggestedEntities(QStringLiteral("QuilloWidget"), QStringLiteral("folder")).isEmpty());
    // The string that is not an id is dropped and does not spoil the lookup of the valid one
    // beside it.
    const QList<WidgetKit::EntityValue> found =
        extension.entities(QStringLiteral("QuilloWidget27"), QStringLiteral("folder"),
                           {b.id.toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("nonsense")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().title, b.name);
    qunsetenv("QUILLO_SYSTEM_VERSION");

    // The folder named here is stored, so a missing folder is not the reason for the error text.
    const WidgetKit::IntentOutcome outcome =
        extension.perform({QStringLiteral("OpenSlotIntent"), {{QStringLiteral("folderID"), a.id.toString()}}});
    EXPECT_EQ(outcome, std::optional(QStringLiteral("请打开 Quillo 后重试。")));
}
