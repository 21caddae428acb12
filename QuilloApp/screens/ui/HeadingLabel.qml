import QtQuick
import QtQuick.Controls

// A section's heading: a label to look at, a heading to a screen reader
// (which reads a Label as a label whatever its role says).
Label {
    id: label
    Accessible.ignored: true

    Item {
        anchors.fill: parent
        Accessible.role: Accessible.Heading
        Accessible.name: label.text
        Accessible.ignored: label.text.length === 0
    }
}
