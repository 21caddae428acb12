/*
 * Converts enumerations to and from text through a per-type array of names, where an enumerator's
 * numeric value is its index. Enumerators must therefore run from 0 without gaps, in the order of
 * the names; for FolderThemePreference, dark is 2 and names[2] is "dark".
 */
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// Text forms of the plain enumerations: the case name, matched exactly.
// Each enumeration lists its names, in case order, in a specialisation.
template <typename Enum> struct RawValueNames;

// The index is not checked, so the value must be one of the listed cases.
template <typename Enum> [[nodiscard]] QString rawValue(Enum value)
{
    return QLatin1StringView(RawValueNames<Enum>::names[std::size_t(value)]);
}

template <typename Enum> [[nodiscard]] std::optional<Enum> fromRawValue(QStringView text)
{
    const auto& names = RawValueNames<Enum>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == QLatin1StringView(names[i]))
            return Enum(i);
    return std::nullopt;
}

template <typename Enum> [[nodiscard]] std::optional<Enum> fromRawValue(std::string_view text)
{
    const auto& names = RawValueNames<Enum>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == names[i])
            return Enum(i);
    return std::nullopt;
}

// The count comes from the names, so an enumerator added without a name would be left out here.
template <typename Enum> [[nodiscard]] constexpr auto allCases()
{
    constexpr std::size_t count = RawValueNames<Enum>::names.size();
    std::array<Enum, count> cases{};
    for (std::size_t i = 0; i < count; ++i)
        cases[i] = Enum(i);
    return cases;
}
