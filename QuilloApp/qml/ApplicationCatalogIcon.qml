import QtQuick

// The application's icon: its shipped or remote image, or the placeholder
// symbol while it loads, when it fails, or when there is none. Corners are
// rounded (radius 10) by painting what lies outside them in the colour of
// what is behind the icon: clipping does not round an image, and the
// software renderer has no masks.
Item {
    id: icon
    property string source
    property color behind: palette.alternateBase
    readonly property real radius: 10
    readonly property bool ready: image.status === Image.Ready
    objectName: "catalogIcon"
    implicitWidth: 44
    implicitHeight: 44
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: icon.radius
        color: palette.alternateBase
        Image {
            id: image
            anchors.fill: parent
            source: icon.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize: Qt.size(44, 44)
            visible: status === Image.Ready
        }
        Symbol {
            anchors.fill: parent
            anchors.margins: 8
            name: "app.fill"
            pointSize: 28
            color: palette.placeholderText
            visible: image.status !== Image.Ready
        }
    }

    // A ring whose inner edge is the rounded square: it covers the corners
    // (at most 10 × (√2 − 1) deep) and nothing inside.
    Rectangle {
        objectName: "iconCorners"
        readonly property real depth: 6
        anchors.fill: parent
        anchors.margins: -depth
        radius: icon.radius + depth
        color: "transparent"
        border.width: depth
        border.color: icon.behind
    }
}
