import QtQuick
import QtQuick.Layouts

// The hairline between two rows of a section's card.
Rectangle {
    color: palette.mid
    opacity: 0.5
    implicitHeight: 1
    Layout.fillWidth: true
    Layout.leftMargin: 16
}
