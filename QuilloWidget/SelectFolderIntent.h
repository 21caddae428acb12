#pragma once

#include "FolderEntity.h"
#include "WidgetKit.h"

#include <optional>

// The folder widget's configuration below version 27: which folder it shows.
struct SelectFolderIntent {
    static constexpr const char* typeName = "SelectFolderIntent";
    static constexpr const char* title = "文件夹";

    std::optional<FolderEntity> folder;

    [[nodiscard]] static WidgetKit::ConfigurationIntentDescription description();
    // The intent a stored configuration gives; values of the wrong kind or
    // with a malformed identifier count as not chosen.
    [[nodiscard]] static SelectFolderIntent from(const WidgetKit::Configuration& configuration);
};

// The "folder" parameter, shared by both configuration intents.
namespace FolderParameter {
inline constexpr const char* name = "folder";
[[nodiscard]] WidgetKit::ParameterDescription description();
[[nodiscard]] std::optional<FolderEntity> read(const WidgetKit::Configuration& configuration);
[[nodiscard]] WidgetKit::EntityValue entityValue(const FolderEntity& entity);
} // namespace FolderParameter
