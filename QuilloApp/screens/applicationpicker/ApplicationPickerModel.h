#pragma once

#include "ApplicationCatalogEntry.h"
#include "ApplicationCell.h"
#include "ApplicationPickerLayout.h"
#include "ApplicationPickerTexts.h"
#include "ApplicationResults.h"
#include "ApplicationSearching.h"
#include "ApplicationSection.h"
#include "ApplicationStoreSearchState.h"
#include "StoreCountry.h"
#include "UserDefaults.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class URLOpener;

// The state and rules of the screen on which a person chooses the
// application a slot opens: this machine's installed applications or the
// shipped catalog filtered as they type, an App Store search in one of two
// regions, or an entry typed by hand. The
// Qt Quick view only binds to this.
class ApplicationPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the slot editor.")
    Q_PROPERTY(ApplicationPickerTexts texts READ texts CONSTANT)
    Q_PROPERTY(int source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QStringList sourceLabels READ sourceLabels CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY countryChanged)
    Q_PROPERTY(QList<StoreCountry> countries READ countries CONSTANT)
    Q_PROPERTY(SearchStateCase searchState READ searchStateCase NOTIFY searchStateChanged)
    Q_PROPERTY(ApplicationResults storeResults READ storeResults NOTIFY searchStateChanged)
    Q_PROPERTY(QString storeResultsIdentity READ storeResultsIdentity NOTIFY searchStateChanged)
    Q_PROPERTY(ApplicationResults catalogResults READ catalogResults NOTIFY cellsChanged)
    Q_PROPERTY(ApplicationResults installedResults READ installedResults NOTIFY cellsChanged)
    Q_PROPERTY(bool installedLoading READ installedLoading NOTIFY cellsChanged)
    Q_PROPERTY(bool searchAllowed READ searchAllowed NOTIFY searchAllowedChanged)
    Q_PROPERTY(bool showsManualEntry READ showsManualEntry WRITE setShowsManualEntry NOTIFY showsManualEntryChanged)
    Q_PROPERTY(QString manualName READ manualName WRITE setManualName NOTIFY manualEntryChanged)
    Q_PROPERTY(QString manualIdentifier READ manualIdentifier WRITE setManualIdentifier NOTIFY manualEntryChanged)
    Q_PROPERTY(bool manualEntryAllowed READ manualEntryAllowed NOTIFY manualEntryChanged)
    Q_PROPERTY(bool isSearchFocused READ isSearchFocused WRITE setSearchFocused NOTIFY searchFocusChanged)
    Q_PROPERTY(
        bool accessibilityTextSize READ accessibilityTextSize WRITE setAccessibilityTextSize NOTIFY layoutChanged)
    Q_PROPERTY(QString effectiveLayout READ effectiveLayoutText NOTIFY layoutChanged)
    Q_PROPERTY(QString layoutButtonSymbol READ layoutButtonSymbol NOTIFY layoutChanged)
    Q_PROPERTY(QString layoutButtonLabel READ layoutButtonLabel NOTIFY layoutChanged)

public:
    enum Source { installed, bundled, store };
    Q_ENUM(Source)
    // The App Store page's state, as QML names ApplicationStoreSearchState::Case.
    enum SearchStateCase {
        NotSearched = ApplicationStoreSearchState::idle,
        Searching = ApplicationStoreSearchState::searching,
        Loaded = ApplicationStoreSearchState::loaded,
        Failed = ApplicationStoreSearchState::failed,
    };
    Q_ENUM(SearchStateCase)

    // One requested search; a fresh id makes two searches for the same text
    // two different requests.
    struct SearchRequest {
        QUuid id;
        QString name;
        QString country;
        friend bool operator==(const SearchRequest&, const SearchRequest&) = default;
    };

    static constexpr const char* layoutKey = "applicationPickerLayout";

    using OnSelect = std::function<void(const ApplicationCatalogEntry&)>;

    // `installedApplications`: this machine's applications as entries, by
    // name. The store's pages open through `urls`.
    ApplicationPickerModel(QList<ApplicationCatalogEntry> installedApplications, QList<ApplicationCatalogEntry> catalog,
                           ApplicationSearching& searcher, URLOpener& urls, UserDefaults defaults, OnSelect onSelect,
                           QObject* parent = nullptr);
    ~ApplicationPickerModel() override;

    [[nodiscard]] ApplicationPickerTexts texts() const { return {}; }
    [[nodiscard]] int source() const { return m_source; }
    void setSource(int source);
    [[nodiscard]] QStringList sourceLabels() const;
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] QString country() const { return m_country; }
    void setCountry(const QString& country);
    [[nodiscard]] QList<StoreCountry> countries() const;

    [[nodiscard]] const ApplicationStoreSearchState& searchState() const { return m_searchState; }
    [[nodiscard]] SearchStateCase searchStateCase() const { return SearchStateCase(m_searchState.state); }
    // The loaded results' cells, in the store's order.
    [[nodiscard]] QList<ApplicationCell> storeCells() const;
    [[nodiscard]] ApplicationResults storeResults() const { return {{{QString(), storeCells()}}}; }
    [[nodiscard]] QString storeResultsIdentity() const;
    [[nodiscard]] const std::optional<SearchRequest>& request() const { return m_request; }

    [[nodiscard]] QString trimmedQuery() const { return m_query.trimmed(); }
    // The catalog entries the query matches, in catalog order.
    [[nodiscard]] QList<ApplicationCatalogEntry> catalogMatches() const;
    // The matches under the five headings, in heading order, empty headings
    // left out, each cell marked when installed under its identifier.
    [[nodiscard]] QList<ApplicationSection> catalogSections() const;
    [[nodiscard]] ApplicationResults catalogResults() const { return {catalogSections()}; }
    [[nodiscard]] bool searchAllowed() const;
    // The installed applications the query matches, by name.
    [[nodiscard]] QList<ApplicationCatalogEntry> installedMatches() const;
    [[nodiscard]] QList<ApplicationCell> installedCells() const;
    [[nodiscard]] ApplicationResults installedResults() const { return {{{QString(), installedCells()}}}; }
    // Whether the installed applications are still being read.
    [[nodiscard]] bool installedLoading() const { return m_installedLoading; }
    // The installed applications are being read elsewhere: the page shows
    // that until showInstalled hands them over.
    void awaitInstalled();
    void showInstalled(QList<ApplicationCatalogEntry> installedApplications);

    [[nodiscard]] bool showsManualEntry() const { return m_showsManualEntry; }
    void setShowsManualEntry(bool shows);
    [[nodiscard]] QString manualName() const { return m_manualName; }
    void setManualName(const QString& name);
    [[nodiscard]] QString manualIdentifier() const { return m_manualIdentifier; }
    void setManualIdentifier(const QString& identifier);
    [[nodiscard]] bool manualEntryAllowed() const;

    [[nodiscard]] bool isSearchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);

    // At the desktop's accessibility text sizes results are always a list.
    [[nodiscard]] bool accessibilityTextSize() const { return m_accessibilityTextSize; }
    void setAccessibilityTextSize(bool large);
    [[nodiscard]] ApplicationPickerLayout preferredLayout() const;
    [[nodiscard]] ApplicationPickerLayout effectiveLayout() const;
    [[nodiscard]] QString effectiveLayoutText() const { return rawValue(effectiveLayout()); }
    [[nodiscard]] QString layoutButtonSymbol() const;
    [[nodiscard]] QString layoutButtonLabel() const;

    Q_INVOKABLE void startSearch();
    // The keyboard's search key: searches on the App Store page only.
    Q_INVOKABLE void submitSearchKey();
    Q_INVOKABLE void clearQuery() { setQuery(QString()); }
    Q_INVOKABLE void toggleLayout();
    Q_INVOKABLE void chooseCatalogEntry(const QString& bundleIdentifier);
    Q_INVOKABLE void chooseInstalled(const QString& bundleIdentifier);
    Q_INVOKABLE void chooseStoreResult(int index);
    Q_INVOKABLE void chooseManualEntry();
    Q_INVOKABLE void cancel();
    // The context menu's "在 App Store 查看".
    Q_INVOKABLE void openStorePage(const QString& url);

    // One entry as a result cell shows it, not marked installed.
    [[nodiscard]] static ApplicationCell cell(const ApplicationCatalogEntry& entry);

Q_SIGNALS:
    void sourceChanged();
    void queryChanged();
    // The installed and catalog cells: the query changed, or the installed
    // applications arrived.
    void cellsChanged();
    void countryChanged();
    void searchStateChanged();
    void searchAllowedChanged();
    void showsManualEntryChanged();
    void manualEntryChanged();
    void searchFocusChanged();
    void layoutChanged();
    // The screen closes itself: after a choice or on cancel.
    void dismissRequested();

private:
    void resetSearch();
    void setSearchState(ApplicationStoreSearchState state);
    void select(const ApplicationCatalogEntry& entry);

    QList<ApplicationCatalogEntry> m_installed;
    QSet<QString> m_installedIdentifiers;
    bool m_installedLoading = false;
    QList<ApplicationCatalogEntry> m_catalog;
    ApplicationSearching& m_searching;
    URLOpener& m_urls;
    UserDefaults m_defaults;
    OnSelect m_onSelect;

    int m_source = installed;
    QString m_query;
    QString m_country = QStringLiteral("cn");
    std::optional<SearchRequest> m_request;
    std::optional<ApplicationSearching::Cancellation> m_cancellation;
    ApplicationStoreSearchState m_searchState;
    bool m_showsManualEntry = false;
    QString m_manualName;
    QString m_manualIdentifier;
    bool m_searchFocused = false;
    bool m_accessibilityTextSize = false;
    bool m_closed = false;
};
