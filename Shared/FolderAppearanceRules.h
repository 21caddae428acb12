#pragma once

#include <algorithm>
#include <cmath>

// The bounds of a folder's four appearance values, one table for the grid
// that draws them and the editor's sliders that set them: the range, the
// value the grid draws when the stored one is not a finite number, and the
// slider's step.
struct AppearanceRule {
    double minimum;
    double maximum;
    double fallback;
    double step;

    // The value as the grid draws it.
    [[nodiscard]] double drawn(double stored) const
    {
        return std::isfinite(stored) ? std::clamp(stored, minimum, maximum) : fallback;
    }
};

namespace FolderAppearanceRules {

inline constexpr AppearanceRule iconScale{0.5, 1.0, 1.0, 0.05};
inline constexpr AppearanceRule spacing{0, 24, 10, 1};      // points
inline constexpr AppearanceRule widgetMargin{0, 24, 12, 1}; // points
inline constexpr AppearanceRule iconCornerRatio{0, 0.36, 0.24, 0.02};

} // namespace FolderAppearanceRules
