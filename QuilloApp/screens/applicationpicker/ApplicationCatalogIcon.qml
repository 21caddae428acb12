import QtQuick
import Quillo.Ui

// The application's icon: its shipped or remote image, or the placeholder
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
            asynchronous: true
            sourceSize.width: 44
            sourceSize.height: 44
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
