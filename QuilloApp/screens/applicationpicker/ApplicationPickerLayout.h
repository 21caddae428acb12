#pragma once

#include "RawValue.h"

// How the picker draws results: a grid of adaptive columns or a list.
enum class ApplicationPickerLayout { grid, list };

template <> struct RawValueNames<ApplicationPickerLayout> {
    static constexpr std::array<const char*, 2> names{"grid", "list"};
};
