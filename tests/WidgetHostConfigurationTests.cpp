/*
 * Checks which shortcuts the installed applications yield, and how those and a plug-in's entities
 * become the choices of a configuration sheet. The fixture writes desktop entries into a temporary
 * data home and two data directories, and DesktopApplications::shortcuts turns the visible ones
 * into identifier and title pairs. ConfigurationChoices::make joins them with suggested entities
 * and stored values, and ConfigurationChoices::configuration turns the selections back into values
 * to store.
 */
#include "ConfigurationChoices.h"
#include "DesktopApplications.h"
#include "PluginLoader.h"
#include "TestEnvironment.h"

namespace {

using WidgetKit::EntityValue;
using WidgetKit::ParameterDescription;
using WidgetKit::SystemShortcut;

// The body continues the main group, so its first lines must be keys of that group; it may open
// further groups after them.
QByteArray entry(const QByteArray& body)
{
    return "[Desktop Entry]\nType=Application\n" + body;
}

// Desktop entries in the data home and in two data directories, as the
// desktop's menus find them (GIO lists only entries whose program exists).
class DesktopEntries : public ::testing::Test {
protected:
    // The old value is read in the initialiser list, before the body replaces it. The body can
    // already call dir(), because environment is a member and is built first.
    DesktopEntries() : m_savedDirs(qgetenv("XDG_DATA_DIRS"))
    {
        // Order counts: an entry in the first directory hides one with the same identifier in the
        // second, and the data home comes before both.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dir(1) + QStringLiteral(":") + dir(2)));
        const QString home = environment.root() + QStringLiteral("/XDG_DATA_HOME/applications/");
        // This entry wins over the "Older" one with the same identifier in the first directory.
        // Its action "missing" has no group of its own and must not be offered. The action's name
        // is only given for zh, so it shows the fallback from zh_CN to zh.
        writeFile(home + QStringLiteral("org.example.Editor.desktop"),
                  entry("Name=Editor\nName[zh_CN]=编辑器\nName[zh_TW]=編輯器\nExec=true %U\n"
                        "Actions=new-window;missing;\n"
                        "[Desktop Action new-window]\nName=New Window\nName[zh]=新窗口\nExec=true --new-window\n"));
        // Hidden=true in the data home counts as deleted, so it also masks the visible entry of
        // the same identifier written below.
        writeFile(home + QStringLiteral("org.example.Masked.desktop"), entry("Name=Masked\nHidden=true\nExec=true\n"));
        writeFile(dir(1) + QStringLiteral("/applications/org.example.Editor.desktop"),
                  entry("Name=Older\nExec=true\n"));
        writeFile(dir(1) + QStringLiteral("/applications/org.example.Masked.desktop"),
                  entry("Name=Masked\nExec=true\n"));
        writeFile(dir(1) + QStringLiteral("/applications/org.example.Helper.desktop"),
                  entry("Name=Helper\nNoDisplay=true\nExec=true\n"));
        // A subdirectory becomes part of the identifier, with a dash for the slash:
        // kde/org.example.Viewer.desktop gives kde-org.example.Viewer.
        writeFile(dir(2) + QStringLiteral("/applications/kde/org.example.Viewer.desktop"),
                  entry("Name=Viewer\nName[zh]=查看器\nExec=true\n"));
        writeFile(dir(2) + QStringLiteral("/applications/org.example.Site.desktop"),
                  "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
        writeFile(dir(2) + QStringLiteral("/applications/notes.txt"), "Name=Notes\n");
    }
    // A variable that was unset comes back empty, which the XDG base directory rules treat the
    // same way.
    ~DesktopEntries() override { qputenv("XDG_DATA_DIRS", m_savedDirs); }

    [[nodiscard]] QString dir(int n) const { return environment.root() + QStringLiteral("/share%1").arg(n); }

    TestEnvironment environment;

private:
    QByteArray m_savedDirs;
};

} // namespace

TEST_F(DesktopEntries, OfferTheVisibleApplicationsAndTheirActionsByName)
{
    // Of the eight files written, two applications remain, and the editor's one valid action makes
    // the third row. An action's identifier is the application's, a colon and the action's own.
    const QList<SystemShortcut> expected{
        {QStringLiteral("kde-org.example.Viewer"), QStringLiteral("查看器")},
        {QStringLiteral("org.example.Editor"), QStringLiteral("编辑器")},
        {QStringLiteral("org.example.Editor:new-window"), QStringLiteral("编辑器 · 新窗口")},
    };
    EXPECT_EQ(DesktopApplications::shortcuts(InstalledApplications::all()), expected);
}

namespace {

const ParameterDescription slotParameter{QStringLiteral("slot1"), QStringLiteral("位置 1"),
                                         ParameterDescription::Type::systemShortcut, false};
const ParameterDescription folderParameter{QStringLiteral("folder"), QStringLiteral("文件夹"),
                                           ParameterDescription::Type::entity, true};
// The slot is listed first here, yet the choices come back with the folder first, which the
// indexes in the tests rely on.
const WidgetKit::ConfigurationIntentDescription intent{
    QStringLiteral("GridShortcutIntent"), QStringLiteral("文件夹"), {slotParameter, folderParameter}};

QStringList titles(const ParameterChoice& choice)
{
    QStringList result;
    for (const ConfigurationOption& option : choice.options)
        result.append(option.title);
    return result;
}

} // namespace

TEST_F(DesktopEntries, TheSheetOffersThePluginsEntitiesAndTheDesktopsApplications)
{
    // The fake plug-in suggests the folders of its bundle's app group.
    writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"),
              R"([{"id": "F1", "name": "工作"}, {"id": "F2", "name": "游戏"}])");
    const auto loaded = PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath());
    ASSERT_NE(loaded.extension, nullptr);
    const WidgetKit::WidgetDescription widget = loaded.extension->widgets().first();

    // No stored values are passed, so each choice starts at index 0, the added "无" row. The
    // entities are asked for by the widget's kind and the parameter's name.
    const QList<ParameterChoice> choices = ConfigurationChoices::make(
        widget.configuration, {},
        [&](const QString& parameter) { return loaded.extension->suggestedEntities(widget.kind, parameter); },
        DesktopApplications::shortcuts(InstalledApplications::all()));

    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].parameter.name, QStringLiteral("folder"));
    EXPECT_EQ(titles(choices[0]), (QStringList{"无", "工作", "游戏"}));
    EXPECT_EQ(choices[1].parameter.name, QStringLiteral("slot1"));
    EXPECT_EQ(titles(choices[1]), (QStringList{"无", "查看器", "编辑器", "编辑器 · 新窗口"}));
    EXPECT_EQ(choices[0].selected, 0);
    EXPECT_EQ(choices[1].selected, 0);
}

TEST(WidgetHostConfiguration, StoredValuesAreChosenByIdentifierAndKeptWhenNoLongerOffered)
{
    // Three cases: an entity still offered but under a new name, a shortcut whose application is
    // gone, and a value for a parameter the intent doesn't have.
    const WidgetKit::Configuration current{
        {QStringLiteral("folder"), EntityValue{QStringLiteral("F2"), QStringLiteral("旧名字")}},
        {QStringLiteral("slot1"), SystemShortcut{QStringLiteral("org.gone.App"), QStringLiteral("已卸载")}},
        {QStringLiteral("other"), EntityValue{QStringLiteral("X"), QStringLiteral("别的")}}};
    QStringList asked;
    const auto entities = [&](const QString& parameter) {
        asked.append(parameter);
        return QList<EntityValue>{{QStringLiteral("F1"), QStringLiteral("工作")},
                                  {QStringLiteral("F2"), QStringLiteral("游戏")}};
    };

    QList<ParameterChoice> choices = ConfigurationChoices::make(
        intent, current, entities, {{QStringLiteral("org.example.Editor"), QStringLiteral("编辑器")}});

    // Only the entity parameter leads to a question; the slot is filled from the shortcuts passed
    // in.
    EXPECT_EQ(asked, QStringList{QStringLiteral("folder")});
    // F2 is found by its identifier although its stored title differs: "无" is 0, F1 is 1, F2 is 2.
    EXPECT_EQ(choices[0].selected, 2);
    // The uninstalled application is appended with its stored title, so that opening the sheet and
    // saving doesn't lose it.
    EXPECT_EQ(titles(choices[1]), (QStringList{"无", "编辑器", "已卸载"}));
    EXPECT_EQ(choices[1].selected, 2);

    // Saving unchanged takes the folder's current title; "无" clears a value.
    choices[1].selected = 0;
    // The current values are passed along because "other" has no choice of its own and would
    // otherwise be dropped.
    const WidgetKit::Configuration saved = ConfigurationChoices::configuration(current, choices);
    EXPECT_EQ(saved, (WidgetKit::Configuration{
                         {QStringLiteral("folder"), EntityValue{QStringLiteral("F2"), QStringLiteral("游戏")}},
                         {QStringLiteral("other"), EntityValue{QStringLiteral("X"), QStringLiteral("别的")}}}));
}
