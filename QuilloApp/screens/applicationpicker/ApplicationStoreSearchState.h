#pragma once

#include "ApplicationCatalogEntry.h"

#include <QList>

// The App Store page: nothing searched yet, a search running, its results,
// or its failure.
struct ApplicationStoreSearchState {
    enum Case { idle, searching, loaded, failed };

    Case state = idle;
    QList<ApplicationCatalogEntry> results; // loaded only

    friend bool operator==(const ApplicationStoreSearchState&, const ApplicationStoreSearchState&) = default;
};
