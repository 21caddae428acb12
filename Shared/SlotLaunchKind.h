/*
 * Pairs the launch kinds with their text names, in the enum's order.
 */
#pragma once

#include "RawValue.h"

// What a slot opens.
enum class SlotLaunchKind { none, application, shortcut, url };

template <> struct RawValueNames<SlotLaunchKind> {
    static constexpr std::array<const char*, 4> names{"none", "application", "shortcut", "url"};
};
