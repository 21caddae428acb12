#pragma once

#include "FolderWidgetSize.h"
#include "IntentModes.h"
#include "IntentValue.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct IntentParameterInfo {
    const char* name;
    const char* title;
    bool stepper = false;
};

// The address of a slot that a widget's button carries: the target itself
// is read again from the folders file when the intent runs.
struct SlotAddress {
    QString folderID;                  // upper-case canonical UUID text
    qint64 slotIndex = 0;              // as given: a value outside 0...63 is refused, never cut
    std::optional<QString> widgetSize; // FolderWidgetSize's raw value

    SlotAddress() = default;
    SlotAddress(const QUuid& folder, qint64 index, FolderWidgetSize size);

    [[nodiscard]] QVariantMap parameters() const;
    // The address carried by an intent's parameters; nullopt when
    // "folderID" or "slotIndex" is missing or of another type.
    [[nodiscard]] static std::optional<SlotAddress> from(const QVariantMap& parameters);
    // "文件夹标识", "位置编号" (with a stepper), "组件尺寸".
    [[nodiscard]] static QList<IntentParameterInfo> parameterInfo();

    friend bool operator==(const SlotAddress&, const SlotAddress&) = default;
};

// Opens a slot with the app brought forward (widgets below version 27).
struct OpenSlotIntent : SlotAddress {
    static constexpr const char* typeName = "OpenSlotIntent";
    static constexpr const char* title = "打开文件夹位置";
    static constexpr IntentModes supportedModes{false, true, false};
    static constexpr bool isDiscoverable = false;

    using SlotAddress::SlotAddress;
    [[nodiscard]] IntentValue intentValue() const { return {QLatin1String(typeName), parameters(), supportedModes}; }
};

// Opens a slot from the background, continuing in the foreground when it
// must (widgets from version 27).
struct OpenSlotInBackgroundIntent : SlotAddress {
    static constexpr const char* typeName = "OpenSlotInBackgroundIntent";
    static constexpr const char* title = "打开文件夹应用";
    static constexpr IntentModes supportedModes{true, false, true};
    static constexpr bool isDiscoverable = false;

    using SlotAddress::SlotAddress;
    [[nodiscard]] IntentValue intentValue() const { return {QLatin1String(typeName), parameters(), supportedModes}; }
};
