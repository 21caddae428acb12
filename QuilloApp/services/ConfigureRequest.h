#pragma once

#include <QUuid>

#include <optional>

// A request to open the folder editor, from a configure link. Each request
// has its own id, so two links to one folder are two presentations.
struct ConfigureRequest {
    QUuid id;
    QUuid folderID;
    std::optional<int> slotIndex;

    friend bool operator==(const ConfigureRequest&, const ConfigureRequest&) = default;
};
