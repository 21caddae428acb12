import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.Home

// What the home screen shows while there is no folder: the way to the first.
ColumnLayout {
    id: panel
    required property HomeModel home

    objectName: "emptyState"
    spacing: 16

    EmptyStatePanel {
        id: emptyPanel
        symbol: "folder.badge.plus"
        title: panel.home.texts.noFoldersTitle
        description: panel.home.texts.noFoldersText
        // The panel centres its column; it is as high as that.
        Layout.preferredHeight: childrenRect.height
        Layout.fillWidth: true
    }
    AbstractButton {
        id: emptyStateButton
        Accessible.onPressAction: clicked()
        objectName: "emptyStateNewFolderButton"
        text: panel.home.texts.newFolder
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Button
        Accessible.name: text
        leftPadding: 20
        rightPadding: 20
        topPadding: 12
        bottomPadding: 12
        Layout.alignment: Qt.AlignHCenter
        background: Rectangle {
            radius: height / 2
            color: emptyStateButton.down ? Qt.darker(palette.highlight, 1.15) : palette.highlight
            border.width: emptyStateButton.visualFocus ? 2 : 0
            border.color: palette.windowText
        }
        contentItem: RowLayout {
            spacing: 6
            Symbol {
                name: "plus"
                pointSize: 17
                color: palette.highlightedText
            }
            Label {
                text: emptyStateButton.text
                textFormat: Text.PlainText
                font: emptyStateButton.font
                color: palette.highlightedText
            }
        }
        onClicked: panel.home.newFolder()
    }
}
