import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.ApplicationPicker

// One application as a plain button: icon and name, in a grid cell or a row.
AbstractButton {
    id: cell
    Accessible.onPressAction: clicked()
    required property applicationCell entry
    required property applicationPickerTexts texts
    property bool grid: true
    signal chosen()
    signal showStorePage(string url)

    objectName: "resultCell"
    text: entry.name
    implicitHeight: grid ? Math.max(96, content.implicitHeight + 16) : Math.max(56, content.implicitHeight + 12)
    readonly property bool installed: entry.installed
    Accessible.name: installed ? texts.installedName(entry.name) : entry.name
    onClicked: chosen()
    Keys.onReturnPressed: chosen()
    Keys.onEnterPressed: chosen()

    readonly property color backgroundColor: cell.down ? palette.mid : palette.alternateBase
    background: Rectangle {
        radius: 12
        color: cell.backgroundColor
        border.width: cell.visualFocus ? 2 : 0
        border.color: palette.highlight
    }

    contentItem: Item { // qmllint disable deferred-property-id
        GridLayout {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: cell.grid ? parent.top : undefined
            anchors.verticalCenter: cell.grid ? undefined : parent.verticalCenter
            anchors.topMargin: cell.grid ? 8 : 0
            anchors.leftMargin: cell.grid ? 4 : 12
            anchors.rightMargin: cell.grid ? 4 : 12
            flow: cell.grid ? GridLayout.TopToBottom : GridLayout.LeftToRight
            rowSpacing: 8
            columnSpacing: 12
            ApplicationCatalogIcon {
                source: cell.entry.iconSource
                behind: cell.backgroundColor
                Layout.alignment: cell.grid ? Qt.AlignHCenter : Qt.AlignVCenter

                // In the grid the badge sits on the icon's lower edge, in
                // the space the icon and the gap below it take anyway, so a
                // cell with it is as high as the others in its row.
                Rectangle {
                    objectName: "installedBadge"
                    visible: cell.installed && cell.grid
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -6
                    width: gridBadge.implicitWidth + 8
                    height: gridBadge.implicitHeight + 2
                    radius: height / 2
                    color: cell.backgroundColor
                    border.width: 1
                    border.color: palette.mid
                    Label {
                        id: gridBadge
                        anchors.centerIn: parent
                        text: cell.texts.installed
                        color: palette.placeholderText
                        font.pixelSize: Theme.badgeSize
                    }
                }
            }
            Text {
                id: name
                objectName: "resultName"
                text: cell.entry.name
                textFormat: Text.PlainText
                color: palette.windowText
                font.pixelSize: cell.grid ? Theme.footnoteSize : Theme.bodySize
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: cell.grid ? 2 : 1
                // Two lines are always reserved in the grid, so rows line up.
                Layout.preferredHeight: cell.grid ? Math.ceil(2 * fontMetrics.lineSpacing) + 1 : implicitHeight
                horizontalAlignment: cell.grid ? Text.AlignHCenter : Text.AlignLeft
                verticalAlignment: cell.grid ? Text.AlignTop : Text.AlignVCenter
                Layout.fillWidth: true
                FontMetrics {
                    id: fontMetrics
                    font: name.font
                }
            }
            Label {
                objectName: "installedBadge"
                visible: cell.installed && !cell.grid
                text: cell.texts.installed
                color: palette.placeholderText
                font.pixelSize: Theme.caption2Size
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    // Takes the right button before the button does: a right click opens the
    // menu, or does nothing, and never chooses.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: if (cell.entry.storeURL.length > 0) menu.popup()
    }
    onPressAndHold: if (cell.entry.storeURL.length > 0) menu.popup()
    Menu {
        id: menu
        MenuItem {
            Accessible.onPressAction: clicked()
            objectName: "storePageItem"
            text: cell.texts.storePage
            onTriggered: cell.showStorePage(cell.entry.storeURL)
        }
    }
}
