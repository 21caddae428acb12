pragma Singleton
import QtQuick

// The app's own colours and type scale, beside the platform palette the views use for the
// rest: red for destructive choices and orange for warnings, each with its
// shade on a dark window.
QtObject {
    // A window colour this dark means the dark appearance.
    function isDark(windowColor: color): bool {
        return windowColor.hslLightness < 0.5
    }
    function destructive(dark: bool): color {
        return dark ? "#ff453a" : "#ff3b30"
    }
    readonly property color warning: "#ff9500"

    // The type scale, in pixels: every text size the screens use.
    readonly property int titleSize: 20
    readonly property int bodySize: 17
    readonly property int subheadSize: 15
    readonly property int footnoteSize: 13
    readonly property int caption1Size: 12
    readonly property int caption2Size: 11
    readonly property int badgeSize: 10
}
