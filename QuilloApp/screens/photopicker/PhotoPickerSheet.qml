pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Quillo.Ui
import Quillo.PhotoPicker

// The sheet on which a person chooses a picture from the pictures folder.
// The model ("picker") lists the pictures and reports the choice.
Page {
    id: sheet
    required property PhotoPickerModel picker
    Accessible.name: sheet.picker.texts.title

    // The grid inside takes the keyboard.
    focus: true

    readonly property int columns: 3
    readonly property int gap: 2

    background: Rectangle { color: palette.window }

    Shortcut {
        sequence: "Escape"
        onActivated: sheet.picker.cancel()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                id: cancelButton
                Accessible.onPressAction: clicked()
                objectName: "photoCancelButton"
                text: sheet.picker.commonTexts.cancel
                onClicked: sheet.picker.cancel()
            }
            Label {
                text: sheet.picker.texts.title
                font.bold: true
                font.pixelSize: Theme.bodySize
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            // Balances the cancel button, so the title stays centred.
            Item { implicitWidth: cancelButton.implicitWidth }
        }
    }

    Item {
        anchors.fill: parent
        clip: true

        GridView {
            id: grid
            objectName: "photoGrid"
            anchors.fill: parent
            // Each cell carries the gap on its right; the last column's gap
            // falls outside the sheet, so three columns always fit.
            anchors.rightMargin: -sheet.gap
            cellWidth: Math.floor(width / sheet.columns)
            cellHeight: cellWidth
            visible: !sheet.picker.loading
            model: sheet.picker
            focus: true
            Keys.onReturnPressed: sheet.picker.choose(currentIndex)
            Keys.onEnterPressed: sheet.picker.choose(currentIndex)
            Keys.onSpacePressed: sheet.picker.choose(currentIndex)

            delegate: AbstractButton {
                id: cell
                objectName: "photoCell"
                Accessible.onPressAction: clicked()
                required property int index
                required property url thumbnail
                required property string name

                width: grid.cellWidth - sheet.gap
                height: width
                padding: 0
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: sheet.picker.texts.pictureName(name)
                onClicked: {
                    grid.currentIndex = index
                    sheet.picker.choose(index)
                }

                background: Rectangle { color: palette.alternateBase }
                contentItem: Image {
                    objectName: "photoThumbnail"
                    source: cell.thumbnail
                    asynchronous: true
                    sourceSize.width: Math.round(cell.width * Screen.devicePixelRatio)
                    sourceSize.height: Math.round(cell.height * Screen.devicePixelRatio)
                    fillMode: Image.PreserveAspectCrop
                    cache: false
                    clip: true
                }
                // The keyboard's place in the grid.
                Rectangle {
                    anchors.fill: parent
                    visible: grid.activeFocus && cell.index === grid.currentIndex
                    color: "transparent"
                    border.color: palette.highlight
                    border.width: 3
                }
            }
        }

        ColumnLayout {
            objectName: "photoLoading"
            anchors.centerIn: parent
            visible: sheet.picker.loading
            spacing: 8
            BusyIndicator {
                running: parent.visible
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: sheet.picker.texts.loading
                Layout.alignment: Qt.AlignHCenter
            }
        }

        EmptyStatePanel {
            objectName: "photoEmptyNote"
            anchors.fill: parent
            visible: !sheet.picker.loading && grid.count === 0
            symbol: "photo.on.rectangle"
            title: sheet.picker.texts.emptyTitle
            description: sheet.picker.texts.emptyDescription(sheet.picker.folder)
        }
    }
}
