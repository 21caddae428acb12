#pragma once

#include "RawValue.h"

// The folder's appearance preference, stored and carried unchanged.
enum class FolderThemePreference { followSystem, light, dark };

template <> struct RawValueNames<FolderThemePreference> {
    static constexpr std::array<const char*, 3> names{"followSystem", "light", "dark"};
};
