#pragma once

// What the folder grid tells the slot views inside it, through the content
// tree's environment: the size of an icon, the share of it that is corner,
// and the height of the name line under it.
namespace SlotEnvironment {

struct IconSize {
    using Value = double;
    static constexpr Value defaultValue = 52;
};

struct IconCornerRatio {
    using Value = double;
    static constexpr Value defaultValue = 0.24;
};

struct LabelHeight {
    using Value = double;
    static constexpr Value defaultValue = 16;
};

} // namespace SlotEnvironment
