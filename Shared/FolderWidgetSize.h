/*
 * Wraps a small enumeration in a value type, so that a widget size can be copied and compared like
 * a plain enumerator while also answering for its name and layouts.
 */
#pragma once

#include "FolderLayout.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The three widget sizes, each with the layouts it allows.
class FolderWidgetSize {
public:
    enum Case { small, medium, large };

    // Implicit on purpose of use: allCases() builds its array from bare enumerators.
    constexpr FolderWidgetSize(Case value) : m_case(value) {}

    [[nodiscard]] static const std::array<FolderWidgetSize, 3>& allCases();
    [[nodiscard]] static std::optional<FolderWidgetSize> fromRawValue(QStringView text);

    [[nodiscard]] constexpr Case value() const { return m_case; }
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    [[nodiscard]] QList<FolderLayout> layouts() const;
    [[nodiscard]] FolderLayout defaultLayout() const;

    friend constexpr bool operator==(FolderWidgetSize, FolderWidgetSize) = default;

private:
    Case m_case;
};
