import QtQuick
import Quillo.Ui
import Quillo.Home

// SharedSpaceWarning in plain items, placed as its layout places it.
Rectangle {
    id: warningBox
    required property HomeModel home

    radius: 12
    color: Qt.rgba(1, 0.584, 0, 0.12)
    implicitHeight: warning.height + 24

    Column {
        id: warning
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 6
        Item {
            width: parent.width
            height: warningTitle.implicitHeight
            Symbol {
                id: warningSymbol
                name: "exclamationmark.triangle.fill"
                pointSize: 15
                font.weight: Font.DemiBold
                color: Theme.warning
                y: (warningTitle.implicitHeight / Math.max(1, warningTitle.lineCount) - height) / 2
            }
            Text {
                id: warningTitle
                text: warningBox.home.texts.sharedSpaceWarningTitle
                font.pixelSize: Theme.subheadSize
                font.weight: Font.DemiBold
                color: palette.windowText
                wrapMode: Text.Wrap
                x: warningSymbol.width + 6
                width: parent.width - x
                Accessible.ignored: true
            }
        }
        Text {
            text: warningBox.home.texts.sharedSpaceWarningText
            font.pixelSize: Theme.footnoteSize
            color: palette.placeholderText
            wrapMode: Text.Wrap
            width: parent.width
            Accessible.ignored: true
        }
    }
}
