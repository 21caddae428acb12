pragma Singleton
import QtQuick

// The app's own colours, beside the platform palette the views use for the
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
}
