import QtQuick

// The application's icon: its installed, shipped or remote image, or the placeholder
// symbol while it loads, when it fails, or when there is none.
Item {
    id: icon
    property string source
    implicitWidth: 44
    implicitHeight: 44
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: palette.alternateBase
        clip: true
        Image {
            id: image
            anchors.fill: parent
            source: icon.source
            fillMode: Image.PreserveAspectCrop
            // Installed icons come from the icon theme, read on this thread only.
            asynchronous: !icon.source.startsWith("image://")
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
}
