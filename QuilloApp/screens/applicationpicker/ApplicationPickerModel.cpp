/*
 * Keeps the state of a screen for choosing an application and turns it into cells for installed,
 * catalog and store entries. The query filters the installed and catalog lists on each read, with
 * no cached result, while store results change only through a started search that answers by
 * callback. Changing the query or the region drops the search and its results, so what is shown
 * belongs to the current text and region. Setters return early on an equal value, which keeps
 * bindings from being woken for nothing. A choice or a cancel sets m_closed, which is not cleared
 * again, so one instance asks to be dismissed at most once.
 */
#include "ApplicationPickerModel.h"

#include "ApplicationCatalog.h"
#include "InstalledApplicationEntries.h"
#include "LaunchURLBuilder.h"
#include "URLOpener.h"

#include <QImageReader>
#include <QPointer>
#include <algorithm>

ApplicationPickerModel::ApplicationPickerModel(QList<ApplicationCatalogEntry> installedApplications,
                                               QList<ApplicationCatalogEntry> catalog, ApplicationSearching& searcher,
                                               URLOpener& urls, UserDefaults defaults, OnSelect onSelect,
                                               QObject* parent)
    : QObject(parent), m_catalog(std::move(catalog)), m_searching(searcher), m_urls(urls),
      m_defaults(std::move(defaults)), m_onSelect(std::move(onSelect))
{
    // Goes through showInstalled so that the identifier set is built together with the list. A
    // caller still reading the applications can pass an empty list and then call awaitInstalled.
    showInstalled(std::move(installedApplications));
}

void ApplicationPickerModel::awaitInstalled()
{
    // The list and the identifier set are emptied together; until showInstalled runs,
    // installedCells is empty and catalog cells carry no installed mark.
    m_installed.clear();
    m_installedIdentifiers.clear();
    m_installedLoading = true;
    Q_EMIT cellsChanged();
}

void ApplicationPickerModel::showInstalled(QList<ApplicationCatalogEntry> installedApplications)
{
    m_installed = std::move(installedApplications);
    m_installedIdentifiers.clear();
    for (const ApplicationCatalogEntry& entry : std::as_const(m_installed))
        m_installedIdentifiers.insert(entry.bundleIdentifier);
    // Cleared before the signal, because installedLoading shares cellsChanged and its bindings
    // read the flag again when that fires.
    m_installedLoading = false;
    // The catalog's "已安装" marks change with them.
    Q_EMIT cellsChanged();
}

ApplicationPickerModel::~ApplicationPickerModel()
{
    // Tells the searcher to give up on a request whose model is going away. The answer callback
    // also holds a QPointer, so an answer that still arrives finds null and returns.
    if (m_cancellation)
        m_cancellation->cancel();
}

void ApplicationPickerModel::setSource(int source)
{
    // The property is a plain int, so QML can write any number; values outside the Source enum
    // leave the page unchanged.
    if (source != installed && source != bundled && source != store)
        return;
    if (source == m_source)
        return;
    m_source = source;
    // Only the focus is dropped: the query and the store results stay, so coming back to the store
    // page finds them as they were.
    setSearchFocused(false);
    Q_EMIT sourceChanged();
}

QStringList ApplicationPickerModel::sourceLabels() const
{
    const ApplicationPickerTexts texts;
    // The order follows the Source enum: index 0 is installed, 1 is bundled and 2 is store.
    // Reordering one means reordering the other.
    return {texts.installedSource, texts.bundledSource, texts.storeSource};
}

void ApplicationPickerModel::setQuery(const QString& query)
{
    // Compares the untrimmed text, so adding a trailing space counts as a change and also drops
    // the store results.
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT cellsChanged();
    Q_EMIT queryChanged();
    resetSearch();
    // Emitted here as well as in setSearchState, because going from blank to non-blank text
    // changes searchAllowed even when the search state stays idle.
    Q_EMIT searchAllowedChanged();
}

void ApplicationPickerModel::setCountry(const QString& country)
{
    if (country == m_country)
        return;
    m_country = country;
    Q_EMIT countryChanged();
    resetSearch();
}

QList<StoreCountry> ApplicationPickerModel::countries() const
{
    const ApplicationPickerTexts texts;
    // "cn" is also the initial m_country. setCountry does not check its value against this list.
    return {{texts.china, QStringLiteral("cn")}, {texts.unitedStates, QStringLiteral("us")}};
}

QList<ApplicationCell> ApplicationPickerModel::storeCells() const
{
    QList<ApplicationCell> cells;
    for (const ApplicationCatalogEntry& entry : m_searchState.results)
        cells.append(cell(entry));
    return cells;
}

QString ApplicationPickerModel::storeResultsIdentity() const
{
    // The id is new for each request, so repeating a search for the same text still changes the
    // identity; without a request it is empty.
    return m_request ? m_request->id.toString(QUuid::WithoutBraces) : QString();
}

QList<ApplicationCatalogEntry> ApplicationPickerModel::catalogMatches() const
{
    const QString trimmed = trimmedQuery();
    QList<ApplicationCatalogEntry> matches;
    for (const ApplicationCatalogEntry& entry : m_catalog)
        if (entry.matches(trimmed))
            matches.append(entry);
    return matches;
}

QList<ApplicationSection> ApplicationPickerModel::catalogSections() const
{
    const QList<ApplicationCatalogEntry> matches = catalogMatches();
    QList<ApplicationSection> sections;
    // The outer loop over categories fixes the heading order, and entries keep catalog order
    // within each. An entry whose category is not in categories() is counted by catalogMatches but
    // appears in no section.
    for (const QString& category : ApplicationCatalog::categories()) {
        ApplicationSection section{category, {}};
        for (const ApplicationCatalogEntry& entry : matches) {
            if (entry.category != category)
                continue;
            ApplicationCell shown = cell(entry);
            // cell() leaves the mark false, so it is set here, from the set instead of a scan of
            // m_installed for each entry.
            shown.installed = m_installedIdentifiers.contains(entry.bundleIdentifier);
            section.entries.append(shown);
        }
        if (!section.entries.isEmpty())
            sections.append(section);
    }
    return sections;
}

QList<ApplicationCatalogEntry> ApplicationPickerModel::installedMatches() const
{
    const QString trimmed = trimmedQuery();
    QList<ApplicationCatalogEntry> matches;
    for (const ApplicationCatalogEntry& entry : m_installed)
        if (entry.matches(trimmed))
            matches.append(entry);
    return matches;
}

QList<ApplicationCell> ApplicationPickerModel::installedCells() const
{
    QList<ApplicationCell> cells;
    for (const ApplicationCatalogEntry& entry : installedMatches())
        cells.append(cell(entry));
    return cells;
}

bool ApplicationPickerModel::searchAllowed() const
{
    // Must stay the exact opposite of the early return in startSearch, or an enabled button would
    // do nothing.
    return !trimmedQuery().isEmpty() && m_searchState.state != ApplicationStoreSearchState::searching;
}

void ApplicationPickerModel::setShowsManualEntry(bool shows)
{
    if (shows == m_showsManualEntry)
        return;
    m_showsManualEntry = shows;
    Q_EMIT showsManualEntryChanged();
}

void ApplicationPickerModel::setManualName(const QString& name)
{
    if (name == m_manualName)
        return;
    m_manualName = name;
    Q_EMIT manualEntryChanged();
}

void ApplicationPickerModel::setManualIdentifier(const QString& identifier)
{
    if (identifier == m_manualIdentifier)
        return;
    m_manualIdentifier = identifier;
    Q_EMIT manualEntryChanged();
}

bool ApplicationPickerModel::manualEntryAllowed() const
{
    // chooseManualEntry tests the same two conditions again, so a change to either belongs in both
    // places.
    return !m_manualName.trimmed().isEmpty() &&
           LaunchURLBuilder::normalizedApplicationIdentifier(m_manualIdentifier).has_value();
}

void ApplicationPickerModel::setSearchFocused(bool focused)
{
    if (focused == m_searchFocused)
        return;
    m_searchFocused = focused;
    Q_EMIT searchFocusChanged();
}

void ApplicationPickerModel::setAccessibilityTextSize(bool large)
{
    if (large == m_accessibilityTextSize)
        return;
    m_accessibilityTextSize = large;
    Q_EMIT layoutChanged();
}

ApplicationPickerLayout ApplicationPickerModel::preferredLayout() const
{
    // Read from the defaults on each call, not kept in a member. A value that names no layout
    // falls back to grid.
    return fromRawValue<ApplicationPickerLayout>(m_defaults.string(QLatin1String(layoutKey)))
        .value_or(ApplicationPickerLayout::grid);
}

ApplicationPickerLayout ApplicationPickerModel::effectiveLayout() const
{
    // The override is computed and not saved, so the stored preference applies again once the text
    // size goes back.
    return m_accessibilityTextSize ? ApplicationPickerLayout::list : preferredLayout();
}

QString ApplicationPickerModel::layoutButtonSymbol() const
{
    // Shows the layout the button leads to, not the current one: in a grid the symbol is the list.
    return effectiveLayout() == ApplicationPickerLayout::grid ? QStringLiteral("list.bullet")
                                                              : QStringLiteral("square.grid.2x2");
}

QString ApplicationPickerModel::layoutButtonLabel() const
{
    const ApplicationPickerTexts texts;
    return effectiveLayout() == ApplicationPickerLayout::grid ? texts.switchToList : texts.switchToGrid;
}

void ApplicationPickerModel::startSearch()
{
    if (trimmedQuery().isEmpty() || m_searchState.state == ApplicationStoreSearchState::searching)
        return;
    setSearchFocused(false);
    // Entering the searching state clears earlier results and makes a second startSearch return at
    // the guard above.
    setSearchState({ApplicationStoreSearchState::searching, {}});
    // The text and region are fixed at this moment; a query of " maps " is sent as "maps".
    const SearchRequest request{QUuid::createUuid(), trimmedQuery(), m_country};
    m_request = request;
    Q_EMIT searchStateChanged(); // the results' identity follows the request

    // A new request cancels the one before it.
    if (m_cancellation)
        m_cancellation->cancel();
    m_cancellation = ApplicationSearching::Cancellation();
    const ApplicationSearching::Cancellation cancelled = *m_cancellation;
    const QPointer<ApplicationPickerModel> alive(this);
    // Called last because the callback compares its request with m_request: even an answer given
    // before search() returns finds the state ready.
    m_searching.search(request.name, request.country, cancelled,
                       [alive, cancelled, request](ApplicationSearching::Answer answer) {
                           // After resetSearch m_request is empty and differs from every request,
                           // so a late answer cannot bring back dropped results.
                           if (!alive || cancelled.isCancelled() || alive->m_request != request)
                               return; // a late answer to an old request
                           // An answer holding an empty list still counts as loaded; only a
                           // missing answer is a failure.
                           if (answer)
                               alive->setSearchState({ApplicationStoreSearchState::loaded, *answer});
                           else
                               alive->setSearchState({ApplicationStoreSearchState::failed, {}});
                       });
}

void ApplicationPickerModel::submitSearchKey()
{
    if (m_source == store)
        startSearch();
    // Needed for the other pages, and for the store page when startSearch returned early on a
    // blank query.
    setSearchFocused(false);
}

void ApplicationPickerModel::toggleLayout()
{
    // Flips the stored preference, not effectiveLayout, which stays a list while the accessibility
    // text size is on.
    const ApplicationPickerLayout next = preferredLayout() == ApplicationPickerLayout::grid
                                             ? ApplicationPickerLayout::list
                                             : ApplicationPickerLayout::grid;
    m_defaults.setValue(QLatin1String(layoutKey), rawValue(next));
    Q_EMIT layoutChanged();
}

void ApplicationPickerModel::chooseCatalogEntry(const QString& bundleIdentifier)
{
    // Looks through the whole catalog, not the filtered matches, so the choice does not depend on
    // the current query. The first entry with the identifier wins.
    for (const ApplicationCatalogEntry& entry : m_catalog) {
        if (entry.bundleIdentifier == bundleIdentifier) {
            select(entry);
            return;
        }
    }
}

void ApplicationPickerModel::chooseInstalled(const QString& bundleIdentifier)
{
    const auto found = std::find_if(m_installed.begin(), m_installed.end(), [&](const ApplicationCatalogEntry& entry) {
        return entry.bundleIdentifier == bundleIdentifier;
    });
    if (found != m_installed.end())
        select(*found);
}

void ApplicationPickerModel::chooseStoreResult(int index)
{
    if (m_searchState.state == ApplicationStoreSearchState::loaded && index >= 0 &&
        index < m_searchState.results.size())
        select(m_searchState.results.at(index));
}

void ApplicationPickerModel::chooseManualEntry()
{
    const auto identifier = LaunchURLBuilder::normalizedApplicationIdentifier(m_manualIdentifier);
    if (!identifier || m_manualName.trimmed().isEmpty())
        return;
    ApplicationCatalogEntry entry;
    // The normalized identifier is stored, not the text as typed.
    entry.bundleIdentifier = *identifier;
    entry.name = m_manualName.trimmed();
    entry.category = ApplicationPickerTexts{}.manualCategory;
    select(entry);
}

void ApplicationPickerModel::cancel()
{
    // Shares m_closed with select, so a cancel after a choice, or a second cancel, emits nothing.
    // m_onSelect is not called here.
    if (m_closed)
        return;
    m_closed = true;
    resetSearch();
    Q_EMIT dismissRequested();
}

void ApplicationPickerModel::openStorePage(const QString& url)
{
    // Strict parsing matters because the original string is opened, not the parsed QUrl: tolerant
    // parsing could repair the text and check a different address from the one handed on.
    const QUrl page(url, QUrl::StrictMode);
    // The page comes from a store answer: only a web page is handed to the
    // desktop's opener, never a file or another program's link; as written.
    if (page.isValid() && page.scheme() == QLatin1String("https") && !page.host().isEmpty())
        m_urls.open(url, [](bool) {});
}

ApplicationCell ApplicationPickerModel::cell(const ApplicationCatalogEntry& entry)
{
    // The first usable source wins: the installed icon, then the shipped image, then the remote
    // artwork. canRead() probes the shipped file, so a missing or unreadable one falls through to
    // the artwork instead of leaving a broken image.
    QString icon;
    if (entry.installedIcon)
        icon = InstalledApplicationEntries::imageURL(*entry.installedIcon);
    else if (const auto shipped = entry.bundledIconURL(); shipped && QImageReader(shipped->toLocalFile()).canRead())
        icon = shipped->toString();
    else if (entry.artworkURL)
        icon = entry.artworkURL->toString();
    return {entry.bundleIdentifier, entry.name, icon, entry.storeURL ? entry.storeURL->toString() : QString()};
}

void ApplicationPickerModel::resetSearch()
{
    if (m_cancellation)
        m_cancellation->cancel();
    m_cancellation.reset();
    const bool hadRequest = m_request.has_value();
    // Cleared before the state changes, so handlers of searchStateChanged already read an empty
    // storeResultsIdentity.
    m_request.reset();
    if (m_searchState.state != ApplicationStoreSearchState::idle || hadRequest)
        setSearchState({ApplicationStoreSearchState::idle, {}});
}

void ApplicationPickerModel::setSearchState(ApplicationStoreSearchState state)
{
    if (state == m_searchState)
        return;
    m_searchState = std::move(state);
    Q_EMIT searchStateChanged();
    // searchAllowed depends on whether a search is running, so it is announced with each state
    // change.
    Q_EMIT searchAllowedChanged();
}

void ApplicationPickerModel::select(const ApplicationCatalogEntry& entry)
{
    if (m_closed)
        return;
    // Set before any signal or callback runs, so a handler that calls back into select or cancel
    // returns at once.
    m_closed = true;
    setSearchFocused(false);
    resetSearch();
    if (m_onSelect)
        m_onSelect(entry);
    Q_EMIT dismissRequested();
}
