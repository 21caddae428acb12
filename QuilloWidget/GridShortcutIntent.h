#pragma once

#include "FolderEntity.h"
#include "WidgetKit.h"

#include <array>
#include <optional>

// The widget's configuration from version 27: the folder, and the twelve
// home-screen shortcut bindings that slots bound "on the home screen" run.
// Only the folder is in the summary that the editing sheet presents.
struct GridShortcutIntent {
    static constexpr const char* typeName = "GridShortcutIntent";
    static constexpr const char* title = "文件夹";
    static constexpr int shortcutCount = 12;

    std::optional<FolderEntity> folder;
    std::array<std::optional<WidgetKit::SystemShortcut>, shortcutCount> shortcuts; // slot1 … slot12

    // Position k of the folder (from 0) is slot k + 1.
    [[nodiscard]] QList<std::optional<WidgetKit::SystemShortcut>> orderedShortcuts() const;

    [[nodiscard]] static WidgetKit::ConfigurationIntentDescription description();
    [[nodiscard]] static GridShortcutIntent from(const WidgetKit::Configuration& configuration);
    // "slot1" … "slot12".
    [[nodiscard]] static QString slotParameterName(int position);
};
