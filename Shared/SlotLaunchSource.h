#pragma once

#include "RawValue.h"

// Who set a slot's target: this app, or the home screen's widget configuration.
enum class SlotLaunchSource { app, system };

template <> struct RawValueNames<SlotLaunchSource> {
    static constexpr std::array<const char*, 2> names{"app", "system"};
};
