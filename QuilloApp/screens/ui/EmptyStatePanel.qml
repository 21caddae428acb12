import QtQuick
import QtQuick.Layouts

// A symbol, a title and an optional sentence, centred in the free space.
Item {
    id: panel
    property string symbol
    property string title
    property string description

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(panel.width - 32, 320)
        spacing: 8
        Symbol {
            name: panel.symbol
            pointSize: 44
            color: palette.placeholderText
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: panel.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.titleSize
            font.bold: true
            color: palette.windowText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            visible: panel.description.length > 0
            text: panel.description
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadSize
            color: palette.placeholderText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
