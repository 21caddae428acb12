import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.Home

// The home screen's warning while the desktop's widgets cannot read the
// folders (the app group's shared space is missing).
Rectangle {
    id: warningBox
    required property HomeModel home

    objectName: "sharedSpaceWarning"
    radius: 12
    color: Qt.rgba(1, 0.584, 0, 0.12)
    implicitHeight: warning.implicitHeight + 24

    ColumnLayout {
        id: warning
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 6
        // The symbol on the title's first line. Placed by hand: in a row
        // layout the wrapping title kept the height of a narrower width,
        // pushing the symbol down.
        Item {
            implicitHeight: warningTitle.implicitHeight
            Layout.fillWidth: true
            Symbol {
                id: warningSymbol
                objectName: "sharedSpaceWarningSymbol"
                name: "exclamationmark.triangle.fill"
                pointSize: 15
                font.weight: Font.DemiBold
                color: Theme.warning
                y: (warningTitle.implicitHeight / Math.max(1, warningTitle.lineCount) - height) / 2
            }
            Label {
                id: warningTitle
                text: warningBox.home.texts.sharedSpaceWarningTitle
                font.pixelSize: Theme.subheadSize
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                x: warningSymbol.width + 6
                width: parent.width - x
            }
        }
        Label {
            objectName: "sharedSpaceWarningText"
            text: warningBox.home.texts.sharedSpaceWarningText
            font.pixelSize: Theme.footnoteSize
            color: palette.placeholderText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
