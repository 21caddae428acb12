#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// One of the eleven grid arrangements; gridCxR has C columns and R rows.
class FolderLayout {
public:
    enum Case { grid2x2, grid3x2, grid3x3, grid3x4, grid4x2, grid4x4, grid6x3, grid7x3, grid9x4, grid6x6, grid8x8 };

    constexpr FolderLayout(Case value) : m_case(value) {}

    [[nodiscard]] static const std::array<FolderLayout, 11>& allCases();
    // The case named exactly (case-sensitive) by the text, or nothing.
    [[nodiscard]] static std::optional<FolderLayout> fromRawValue(QStringView text);
    [[nodiscard]] static std::optional<FolderLayout> fromRawValue(std::string_view text);

    [[nodiscard]] constexpr Case value() const { return m_case; }
    [[nodiscard]] int columns() const;
    [[nodiscard]] int rows() const;
    [[nodiscard]] int slotCount() const { return rows() * columns(); }
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] const char* rawName() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    // "3 行 × 7 列": rows first, as the layout picker shows it.
    [[nodiscard]] QString label() const;

    friend constexpr bool operator==(FolderLayout, FolderLayout) = default;

    // The largest slot count of any layout, and the cap on a folder's slots.
    static constexpr int maximumSlotCount = 64;

private:
    Case m_case;
};
