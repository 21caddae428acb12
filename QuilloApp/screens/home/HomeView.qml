pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.FolderEditor
import Quillo.Home

// The first screen: the folders as cards, the shared-space warning and the
// way to a new folder. All state and rules live in the model ("home"); this
// only lays out and binds, and presents the folder editor it asks for.
Page {
    id: view
    required property HomeModel home

    // The cards a window of the phone's height can show at once; the
    // others are made once its first frame is on screen.
    readonly property int cardsInFirstFrame: 5

    background: Rectangle { color: palette.window }

    FirstFrame {
        id: firstFrame
        window: view.Window.window
    }

    header: ToolBar {
        implicitHeight: 44
        Label {
            text: "澄屿"
            font.pixelSize: 17
            font.bold: true
            anchors.centerIn: parent
        }
        // Shown as the symbol alone, as a toolbar shows it.
        SymbolButton {
            objectName: "newFolderToolButton"
            text: "新建文件夹"
            symbol: "plus"
            pointSize: 22
            symbolColor: palette.highlight
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: view.home.newFolder()
        }
    }

    ScrollView {
        id: scroll
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        // As wide as it is given: its content follows its width, not the
        // other way round.
        implicitWidth: 0
        clip: true

        Item {
            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 32

            ColumnLayout {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 20

                ColumnLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    Label {
                        text: "把常用 App 放在一起"
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "在这里设置打开目标、图标与排布，保存后同步到桌面。"
                        font.pixelSize: 15
                        color: palette.placeholderText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }

                Rectangle {
                    objectName: "sharedSpaceWarning"
                    visible: view.home.showsSharedSpaceWarning
                    radius: 12
                    color: Qt.rgba(1, 0.584, 0, 0.12)
                    implicitHeight: warning.implicitHeight + 24
                    Layout.fillWidth: true

                    ColumnLayout {
                        id: warning
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 12
                        spacing: 6
                        // The symbol on the title's first line. Placed by
                        // hand: in a row layout the wrapping title kept the
                        // height of a narrower width, pushing the symbol down.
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
                                text: "桌面暂时读不到文件夹"
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                x: warningSymbol.width + 6
                                width: parent.width - x
                            }
                        }
                        Label {
                            objectName: "sharedSpaceWarningText"
                            text: "图标和配置可保存在本 App，但当前签名未授予共享空间。请用 AltStore / SideStore 保留小组件扩展重新安装，或使用包含 App Groups 的开发者签名。"
                            font.pixelSize: 13
                            color: palette.placeholderText
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                ColumnLayout {
                    objectName: "emptyState"
                    visible: view.home.cards.length === 0
                    spacing: 16
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    Layout.bottomMargin: 24

                    EmptyStatePanel {
                        id: emptyPanel
                        symbol: "folder.badge.plus"
                        title: "创建你的第一个文件夹"
                        description: "选择排布，点格子设置要打开的 App 和图标。"
                        // The panel centres its column; it is as high as that.
                        Layout.preferredHeight: childrenRect.height
                        Layout.fillWidth: true
                    }
                    AbstractButton {
                        id: emptyStateButton
                        objectName: "emptyStateNewFolderButton"
                        text: "新建文件夹"
                        font.pixelSize: 17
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
                        onClicked: view.home.newFolder()
                    }
                }

                Repeater {
                    model: view.home.cards
                    delegate: AbstractButton {
                        id: cardButton
                        required property var modelData
                        required property int index

                        objectName: "folderCard-" + index
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.accessibilityLabel
                        Layout.fillWidth: true
                        onClicked: view.home.openFolder(index)

                        // By its URL: Qt 6.4 cannot make a bound inline
                        // component from a Loader in a deferred property.
                        contentItem: Loader {
                            active: cardButton.index < view.cardsInFirstFrame || firstFrame.shown
                            opacity: cardButton.down ? 0.7 : 1
                            Component.onCompleted: setSource("FolderCardView.qml", { card: cardButton.modelData })
                        }
                        background: Rectangle {
                            radius: 24
                            color: "transparent"
                            border.width: cardButton.visualFocus ? 2 : 0
                            border.color: palette.highlight
                        }
                    }
                }
            }
        }
    }

    SheetPopup {
        id: editorSheet
        objectName: "editorSheet"
        source: "qrc:/Quillo/FolderEditor/FolderEditorView.qml"
        modelProperty: "editor"
        shown: view.home.folderEditor !== null
        picker: view.home.folderEditor
        // Never closed from outside; the editor asks to be dismissed. Its
        // view answers Escape itself, as its "取消".
        onDismissed: if (view.home.folderEditor) view.home.folderEditor.cancel()
    }
}
