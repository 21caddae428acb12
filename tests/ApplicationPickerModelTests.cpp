/*
 * Drives the picker's model without a window. The fixture joins one model to a recording search, a
 * fake opener, two sample lists and a callback that collects choices; tests call setters and read
 * the model's state straight back. A store request stays open until the test calls the recorded
 * `done`, so late, failed and repeated answers can be staged in a fixed order. Layout preferences
 * pass through the shared UserDefaults, which lets a second model see what the first one stored.
 * The last test needs no model: it checks how ApplicationResults cuts sections into lines.
 */
#include "ApplicationPickerModel.h"
#include "DesktopFakes.h"
#include "TestEnvironment.h"

#include <QSignalSpy>

namespace {

// Records each search and lets the test answer it when it likes.
class FakeSearch : public ApplicationSearching {
public:
    // The cancellation is kept beside the callback, so a test can see that a request was cancelled
    // and still answer it afterwards.
    struct Call {
        QString name;
        QString country;
        Cancellation cancelled;
        std::function<void(Answer)> done;
    };
    QList<Call> calls;

    void search(const QString& name, const QString& country, const Cancellation& cancelled,
                std::function<void(Answer)> done) override
    {
        // Moving the callback into the record keeps `done` callable after search() has returned;
        // until then the model stays in `searching`.
        calls.append({name, country, cancelled, std::move(done)});
    }
};

// Fields that are not passed keep their defaults, so an entry built twice from the same arguments
// can be compared whole with ==.
ApplicationCatalogEntry entry(const QString& id, const QString& name, const QString& category, QStringList aliases = {})
{
    ApplicationCatalogEntry e;
    e.bundleIdentifier = id;
    e.name = name;
    e.category = category;
    e.aliases = std::move(aliases);
    return e;
}

// The two 社交通讯 entries are not neighbours and 音乐 comes before them, so grouping and heading order
// show up as different from catalog order. The entry under 其他 counts as a match but is expected in
// no section.
QList<ApplicationCatalogEntry> sampleCatalog()
{
    return {entry(QStringLiteral("org.example.Music"), QStringLiteral("音乐"), QStringLiteral("音乐视频")),
            entry(QStringLiteral("org.example.Chat"), QStringLiteral("聊天"), QStringLiteral("社交通讯"),
                  {QStringLiteral("chat")}),
            entry(QStringLiteral("org.example.Odd"), QStringLiteral("别类"), QStringLiteral("其他")),
            entry(QStringLiteral("org.example.Mail"), QStringLiteral("邮件"), QStringLiteral("社交通讯"),
                  {QStringLiteral("mail")})};
}

// Installed entries carry no category. The icon name is derived from the identifier, so a test can
// work out the image source a cell should have.
ApplicationCatalogEntry installedEntry(const QString& id, const QString& name, QStringList aliases = {})
{
    ApplicationCatalogEntry e = entry(id, name, QString(), std::move(aliases));
    e.installedIcon = QStringLiteral("icon-") + id;
    return e;
}

// As InstalledApplicationEntries makes them, by name.
QList<ApplicationCatalogEntry> sampleInstalled()
{
    // org.example.Chat is also in sampleCatalog() under another name, which separates matching by
    // identifier from matching by name.
    return {installedEntry(QStringLiteral("org.example.Chat"), QStringLiteral("Chat Desktop")),
            installedEntry(QStringLiteral("desktop.firefox-esr"), QStringLiteral("Firefox ESR"),
                           {QStringLiteral("网络浏览器")}),
            installedEntry(QStringLiteral("desktop.code"), QStringLiteral("代码编辑器"))};
}

// Keeps the order of the cells, so comparing the result checks order as well as content.
QStringList cellIdentifiers(const QList<ApplicationCell>& cells)
{
    QStringList identifiers;
    for (const ApplicationCell& cell : cells)
        identifiers.append(cell.bundleIdentifier);
    return identifiers;
}

QStringList sectionTitles(const QList<ApplicationSection>& sections)
{
    QStringList titles;
    for (const ApplicationSection& section : sections)
        titles.append(section.title);
    return titles;
}

// Members are initialised in declaration order: the fakes and `choose` must stand before the
// model, whose initialiser uses them. On destruction the model goes first.
class ApplicationPickerModelTest : public WithTestEnvironment {
protected:
    FakeSearch search;
    FakeURLOpener opener;
    QList<ApplicationCatalogEntry> chosen;
    // Stores a copy of each choice, so tests can check how often the callback ran as well as what
    // it received.
    const ApplicationPickerModel::OnSelect choose = [this](const ApplicationCatalogEntry& e) { chosen.append(e); };
    ApplicationPickerModel model{sampleInstalled(), sampleCatalog(), search, opener, UserDefaults::standard(), choose};

    // With a query that is not blank this leaves the model in `searching`, because FakeSearch does
    // not answer by itself.
    void startStoreSearch(const QString& query)
    {
        model.setSource(ApplicationPickerModel::store);
        model.setQuery(query);
        model.startSearch();
    }
};

} // namespace

TEST_F(ApplicationPickerModelTest, StartsOnTheCatalogWithEverythingGroupedByHeading)
{
    // The installed page is the first source, yet catalogSections() below can be read without
    // switching to the catalog's page.
    EXPECT_EQ(model.source(), ApplicationPickerModel::installed);
    EXPECT_EQ(model.sourceLabels(), (QStringList{"本机", "常用", "App Store"}));
    EXPECT_EQ(model.country(), QStringLiteral("cn"));
    EXPECT_EQ(model.searchState().state, ApplicationStoreSearchState::idle);
    const QList<ApplicationSection> sections = model.catalogSections();
    // 社交通讯 leads although the catalog begins with the 音乐 entry, and 其他 gives no section.
    EXPECT_EQ(sectionTitles(sections), (QStringList{QStringLiteral("社交通讯"), QStringLiteral("音乐视频")}));
    const QList<ApplicationCell> chats = sections.first().entries;
    ASSERT_EQ(chats.size(), 2); // catalog order within the heading
    EXPECT_EQ(chats[0].name, QStringLiteral("聊天"));
}

TEST_F(ApplicationPickerModelTest, TheQueryFiltersTheCatalog)
{
    // Outer spaces and case do not count: "  MAIL " still finds the one entry with the alias
    // `mail`.
    model.setQuery(QStringLiteral("  MAIL "));
    EXPECT_EQ(model.catalogMatches().size(), 1);
    model.setQuery(QStringLiteral("nothing-like-this"));
    EXPECT_TRUE(model.catalogSections().isEmpty());
    model.clearQuery();
    // All four come back, including the one under 其他 that the sections leave out.
    EXPECT_EQ(model.catalogMatches().size(), 4);
}

TEST_F(ApplicationPickerModelTest, SearchingSendsTheTrimmedQueryOnceAtATime)
{
    // A blank query must be refused by startSearch() itself, not only reported through
    // searchAllowed().
    model.setQuery(QStringLiteral("   "));
    EXPECT_FALSE(model.searchAllowed());
    model.startSearch();
    EXPECT_TRUE(search.calls.isEmpty());

    // Focus is given beforehand so that the check further down can see it is gone once the request
    // is out.
    model.setSearchFocused(true);
    startStoreSearch(QStringLiteral("  微信 "));
    ASSERT_EQ(search.calls.size(), 1);
    EXPECT_EQ(search.calls[0].name, QStringLiteral("微信"));
    EXPECT_EQ(search.calls[0].country, QStringLiteral("cn"));
    EXPECT_EQ(model.searchState().state, ApplicationStoreSearchState::searching);
    EXPECT_FALSE(model.isSearchFocused());
    EXPECT_FALSE(model.searchAllowed());
    // While the first request is unanswered a second start is ignored, so the record still holds
    // one call.
    model.startSearch();
    EXPECT_EQ(search.calls.size(), 1);
}

TEST_F(ApplicationPickerModelTest, AnswersOfTheCurrentRequestAreShown)
{
    startStoreSearch(QStringLiteral("music"));
    // The state is read directly after `done`, so the model has to apply an answer within that
    // call.
    search.calls[0].done(QList<ApplicationCatalogEntry>{sampleCatalog().first()});
    EXPECT_EQ(model.searchState().state, ApplicationStoreSearchState::loaded);
    ASSERT_EQ(model.storeCells().size(), 1);

    model.startSearch(); // again, for the same text: a new request
    ASSERT_EQ(search.calls.size(), 2);
    // An answer without a value means the search failed; a list, as above, means it loaded.
    search.calls[1].done(std::nullopt);
    EXPECT_EQ(model.searchState().state, ApplicationStoreSearchState::failed);
}

TEST_F(ApplicationPickerModelTest, EditingQueryOrRegionReturnsToIdleAndDropsLateAnswers)
{
    const struct {
        const char* name;
        std::function<void(ApplicationPickerModel&)> edit;
    } edits[] = {
        {"query", [](ApplicationPickerModel& m) { m.setQuery(QStringLiteral("musi")); }},
        {"region", [](ApplicationPickerModel& m) { m.setCountry(QStringLiteral("us")); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Both passes share one model and one fake. Emptying the record makes calls[0] this pass's
        // request.
        search.calls.clear();
        model.setCountry(QStringLiteral("cn"));
        startStoreSearch(QStringLiteral("music"));
        ASSERT_EQ(search.calls.size(), 1);
        edit.edit(model);
        EXPECT_EQ(model.searchState().state, ApplicationStoreSearchState::idle);
        EXPECT_FALSE(model.request().has_value());
        // The fake ignores cancellation and answers below all the same, like a search that had
        // already finished. The model has to drop that answer itself, or the old results would
        // appear under the new query or region.
        EXPECT_TRUE(search.calls[0].cancelled.isCancelled());
        search.calls[0].done(QList<ApplicationCatalogEntry>{sampleCatalog().first()});
        EXPECT_EQ(model.searchState().state, ApplicationStoreSearchState::idle);
    }
}

TEST_F(ApplicationPickerModelTest, SwitchingSourceKeepsTheStorePage)
{
    startStoreSearch(QStringLiteral("music"));
    search.calls[0].done(QList<ApplicationCatalogEntry>{sampleCatalog().first()});
    model.setSearchFocused(true);
    // Leaving the page drops the focus but not the results. A new request on return would show as
    // `searching`, since nothing here would answer it.
    model.setSource(ApplicationPickerModel::bundled);
    EXPECT_FALSE(model.isSearchFocused());
    model.setSource(ApplicationPickerModel::store);
    EXPECT_EQ(model.searchState().state, ApplicationStoreSearchState::loaded);
    EXPECT_EQ(model.storeCells().size(), 1);
}

TEST_F(ApplicationPickerModelTest, TheSearchKeySearchesOnlyOnTheStorePage)
{
    model.setQuery(QStringLiteral("music"));
    model.setSearchFocused(true);
    // The source is still the installed page: the key gives up the focus and sends nothing. After
    // the switch to the store the same query is still there to be sent.
    model.submitSearchKey();
    EXPECT_TRUE(search.calls.isEmpty());
    EXPECT_FALSE(model.isSearchFocused());
    model.setSource(ApplicationPickerModel::store);
    model.submitSearchKey();
    EXPECT_EQ(search.calls.size(), 1);
}

TEST_F(ApplicationPickerModelTest, TheLayoutIsRememberedAndLargeTextAlwaysLists)
{
    EXPECT_EQ(model.effectiveLayout(), ApplicationPickerLayout::grid);
    // The button describes the layout it leads to, not the current one: a list symbol while the
    // grid shows, and 切换到网格 while the list shows.
    EXPECT_EQ(model.layoutButtonSymbol(), QStringLiteral("list.bullet"));
    model.toggleLayout();
    EXPECT_EQ(model.effectiveLayout(), ApplicationPickerLayout::list);
    EXPECT_EQ(model.layoutButtonLabel(), QStringLiteral("切换到网格"));

    FakeSearch other;
    // This model shares only the opener and UserDefaults::standard() with the first, so the list
    // layout it starts with was read from the stored preference.
    ApplicationPickerModel next({}, sampleCatalog(), other, opener, UserDefaults::standard(), {});
    EXPECT_EQ(next.preferredLayout(), ApplicationPickerLayout::list);
    next.toggleLayout();
    // Large text overrides the effective layout and leaves the preference alone: here the grid
    // stays preferred while the list is shown.
    next.setAccessibilityTextSize(true);
    EXPECT_EQ(next.effectiveLayout(), ApplicationPickerLayout::list);
    EXPECT_EQ(next.preferredLayout(), ApplicationPickerLayout::grid);
}

TEST_F(ApplicationPickerModelTest, ManualEntryNeedsANameAndAUsableIdentifier)
{
    // The refused rows have, in turn, an empty part between dots, no dot at all, a blank name and
    // an underscore. The accepted row has outer spaces in both fields.
    const struct {
        const char* name;
        const char* identifier;
        bool allowed;
    } rows[] = {
        {" 我的应用 ", " com.example.app ", true}, {"我的应用", "com..app", false},     {"我的应用", "app", false},
        {"  ", "com.example.app", false},          {"应用", "com.exam_ple.app", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.identifier);
        model.setManualName(QString::fromUtf8(row.name));
        model.setManualIdentifier(QString::fromUtf8(row.identifier));
        EXPECT_EQ(model.manualEntryAllowed(), row.allowed);
    }
    // The loop ended on a refused row, so a usable pair is set again, with spaces to show that the
    // chosen entry is trimmed.
    model.setManualName(QStringLiteral(" 我的应用 "));
    model.setManualIdentifier(QStringLiteral(" com.example.app "));
    QSignalSpy dismissed(&model, &ApplicationPickerModel::dismissRequested);
    model.chooseManualEntry();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].bundleIdentifier, QStringLiteral("com.example.app"));
    EXPECT_EQ(chosen[0].name, QStringLiteral("我的应用"));
    EXPECT_EQ(chosen[0].category, QStringLiteral("应用"));
    EXPECT_TRUE(chosen[0].aliases.isEmpty());
    // One condition covers four optional fields; it fails as soon as one of them holds a value.
    EXPECT_FALSE(chosen[0].storeID || chosen[0].storeURL || chosen[0].artworkURL || chosen[0].iconFile);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(ApplicationPickerModelTest, ChoosingHandsTheEntryBackAndCancellingNever)
{
    QSignalSpy dismissed(&model, &ApplicationPickerModel::dismissRequested);
    model.chooseCatalogEntry(QStringLiteral("org.example.Chat"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], sampleCatalog()[1]);
    EXPECT_EQ(dismissed.count(), 1);

    FakeSearch other;
    int selections = 0;
    // A model of its own, with its own counter: after cancel() even a direct choice must not reach
    // the callback.
    ApplicationPickerModel cancelled({}, sampleCatalog(), other, opener, UserDefaults::standard(),
                                     [&](const ApplicationCatalogEntry&) { ++selections; });
    cancelled.cancel();
    cancelled.chooseCatalogEntry(QStringLiteral("org.example.Chat"));
    EXPECT_EQ(selections, 0);
}

TEST_F(ApplicationPickerModelTest, AStorePageLinkIsOfferedOnlyWhenThereIsOne)
{
    // cell() turns a missing store page into an empty string, so the view can test for emptiness.
    ApplicationCatalogEntry withPage = sampleCatalog().first();
    withPage.storeURL = QUrl(QStringLiteral("https://apps.example.com/app/id1"));
    EXPECT_EQ(ApplicationPickerModel::cell(withPage).storeURL, QStringLiteral("https://apps.example.com/app/id1"));
    EXPECT_TRUE(ApplicationPickerModel::cell(sampleCatalog().first()).storeURL.isEmpty());
}

TEST_F(ApplicationPickerModelTest, OffersTheInstalledApplicationsByTheCatalogsMatchingRule)
{
    EXPECT_EQ(cellIdentifiers(model.installedCells()),
              (QStringList{"org.example.Chat", "desktop.firefox-esr", "desktop.code"}));
    const ApplicationCell firefox = model.installedCells().at(1);
    EXPECT_EQ(firefox.name, QStringLiteral("Firefox ESR"));
    // The provider's prefix is followed by the entry's installedIcon, here
    // `icon-desktop.firefox-esr`.
    EXPECT_EQ(firefox.iconSource, QStringLiteral("image://installed-icon/icon-desktop.firefox-esr"));

    // `desktop.` finds two identifiers but not Chat Desktop, whose name has no dot after the word.
    // `chat desk` needs both parts to match, and blanks filter nothing.
    const std::pair<const char*, QStringList> queries[] = {
        {"firefox", {"desktop.firefox-esr"}}, // the name, ignoring case
        {"浏览器", {"desktop.firefox-esr"}},  // the generic name
        {"code", {"desktop.code"}},           // the ID
        {"desktop.", {"desktop.firefox-esr", "desktop.code"}},
        {"chat desk", {"org.example.Chat"}}, // every token
        {"  ", {"org.example.Chat", "desktop.firefox-esr", "desktop.code"}},
        {"nothing", {}},
    };
    for (const auto& [query, identifiers] : queries) {
        SCOPED_TRACE(query);
        model.setQuery(QString::fromUtf8(query));
        EXPECT_EQ(cellIdentifiers(model.installedCells()), identifiers);
    }
}

TEST_F(ApplicationPickerModelTest, ChoosingAnInstalledApplicationSelectsItAndCloses)
{
    QSignalSpy dismissed(&model, &ApplicationPickerModel::dismissRequested);
    // An unknown identifier chooses nothing and closes nothing: the dismissal count at the end is
    // 1, from the second call alone.
    model.chooseInstalled(QStringLiteral("org.example.Unknown"));
    EXPECT_TRUE(chosen.isEmpty());
    model.chooseInstalled(QStringLiteral("desktop.firefox-esr"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first(), sampleInstalled().at(1));
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(ApplicationPickerModelTest, MarksTheCatalogEntriesInstalledUnderTheSameIdentifier)
{
    model.setSource(ApplicationPickerModel::bundled);
    QMap<QString, bool> installed;
    // Chat has different names in the two lists, so only the identifier can set its flag.
    for (const ApplicationSection& section : model.catalogSections())
        for (const ApplicationCell& cell : section.entries)
            installed.insert(cell.bundleIdentifier, cell.installed);
    const QMap<QString, bool> expected{
        {"org.example.Chat", true}, {"org.example.Mail", false}, {"org.example.Music", false}};
    EXPECT_EQ(installed, expected);
}

// The page comes from a store's answer: only a web page on https reaches
// the desktop's opener, exactly as written.
TEST_F(ApplicationPickerModelTest, TheStorePageOpensOnlyAsAnHttpsPage)
{
    const struct {
        const char* page;
        bool opened;
    } rows[] = {
        {"https://apps.apple.com/cn/app/id414478124", true},
        {"https://apps.example.com/app/id1?mt=8", true},
        {"http://apps.apple.com/cn/app/id414478124", false},
        {"file:///etc/hostname", false},
        {"javascript:alert(1)", false},
        {"myapp://open", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        // The rows share one opener, so a request left from an earlier row would spoil the
        // comparison.
        opener.requested.clear();
        model.openStorePage(QString::fromUtf8(row.page));
        EXPECT_EQ(opener.requested, row.opened ? QStringList{QString::fromUtf8(row.page)} : QStringList{});
    }
}

// Each section is cut into lines of as many cells as fit; only a section's
// first line carries its heading, and a heading after the first has space
// above it.
TEST(ApplicationResultsTest, LaysEachSectionOutInLinesOfTheColumnsThatFit)
{
    const auto cells = [](const QStringList& names) {
        QList<ApplicationCell> shown;
        for (const QString& name : names)
            shown.append({name, name, {}, {}});
        return shown;
    };
    const ApplicationResults results{
        {{QStringLiteral("社交通讯"), cells({"a", "b", "c"})}, {QStringLiteral("音乐视频"), cells({"d"})}}};
    // Each expected row holds its heading, the space above it, the index of its first cell within
    // the section, and its cells. With 2 columns a, b, c become a line from index 0 and one from
    // index 2. A column count of 0 is laid out as one column.
    const struct {
        int columns;
        QList<ApplicationResultRow> rows;
    } layouts[] = {
        {2,
         {{QStringLiteral("社交通讯"), 0, 0, cells({"a", "b"})},
          {QString(), 0, 2, cells({"c"})},
          {QStringLiteral("音乐视频"), 12, 0, cells({"d"})}}},
        {4,
         {{QStringLiteral("社交通讯"), 0, 0, cells({"a", "b", "c"})},
          {QStringLiteral("音乐视频"), 12, 0, cells({"d"})}}},
        {0,
         {{QStringLiteral("社交通讯"), 0, 0, cells({"a"})},
          {QString(), 0, 1, cells({"b"})},
          {QString(), 0, 2, cells({"c"})},
          {QStringLiteral("音乐视频"), 12, 0, cells({"d"})}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.columns);
        EXPECT_EQ(results.rows(layout.columns), layout.rows);
    }
    EXPECT_FALSE(results.isEmpty());
    // A section without cells still counts as empty, so a heading alone does not make results.
    EXPECT_TRUE((ApplicationResults{{{QString(), {}}}}).isEmpty());
    EXPECT_TRUE(ApplicationResults{}.isEmpty());
}
