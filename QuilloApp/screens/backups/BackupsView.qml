pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.Backups

// The backups screen: moving folders in and out as a ".quillo" file, and the
// versions earlier saves kept, each restored after asking. The state lives
// in the model ("backups"); Escape and "完成" leave it.
Page {
    // A sheet is named after its page.
    Accessible.name: view.backups.texts.title
    id: view
    required property BackupsModel backups

    background: Rectangle { color: palette.window }
    focus: true
    Keys.onEscapePressed: view.backups.close()
    Component.onCompleted: doneButton.forceActiveFocus()

    // A row a person presses with Return as with Space or a tap.
    component Row: FormRowButton {
        id: row
        Keys.onReturnPressed: row.clicked()
        Keys.onEnterPressed: row.clicked()
    }

    header: ToolBar {
        implicitHeight: 44
        Label {
            text: view.backups.texts.title
            font.pixelSize: Theme.bodySize
            font.bold: true
            anchors.centerIn: parent
        }
        Button {
            id: doneButton
            objectName: "backupsDoneButton"
            text: view.backups.commonTexts.done
            flat: true
            Accessible.name: view.backups.texts.doneDescription
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: view.backups.close()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }

    ScrollView {
        id: scroll
        objectName: "backupsScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        implicitWidth: 0
        clip: true

        Item {
            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 12

            ColumnLayout {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 12
                spacing: 0

                FormSection {
                    header: view.backups.texts.moveHeader
                    footer: view.backups.texts.moveFooter

                    Row {
                        objectName: "exportAllButton"
                        symbol: "doc.fill"
                        text: view.backups.texts.exportAll
                        enabled: view.backups.folders.length > 0
                        onClicked: view.backups.exportAll()
                    }
                    Repeater {
                        model: view.backups.folders
                        delegate: ColumnLayout {
                            id: folderRow
                            required property backupFolderRow modelData
                            required property int index
                            spacing: 0
                            Layout.fillWidth: true
                            FormDivider {}
                            Row {
                                objectName: "exportFolderButton-" + folderRow.index
                                symbol: "folder.fill"
                                text: folderRow.modelData.title
                                Accessible.name: folderRow.modelData.accessibilityLabel
                                onClicked: view.backups.exportFolder(folderRow.index)
                            }
                        }
                    }
                    FormDivider {}
                    Row {
                        objectName: "importButton"
                        symbol: "folder.badge.plus"
                        text: view.backups.texts.importFile
                        onClicked: view.backups.chooseImport()
                    }
                }

                FormSection {
                    objectName: "versionsSection"
                    header: view.backups.texts.versionsHeader
                    footer: view.backups.texts.versionsFooter

                    Label {
                        objectName: "noVersionsLabel"
                        visible: view.backups.versions.length === 0
                        text: view.backups.texts.noVersions
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadSize
                        color: palette.placeholderText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Layout.margins: 16
                    }
                    Repeater {
                        model: view.backups.versions
                        delegate: ColumnLayout {
                            id: versionRow
                            required property backupVersionRow modelData
                            required property int index
                            spacing: 0
                            Layout.fillWidth: true
                            FormDivider { visible: versionRow.index > 0 }
                            AbstractButton {
                                id: versionButton
                                objectName: "versionButton-" + versionRow.index
                                Accessible.role: Accessible.Button
                                Accessible.name: versionRow.modelData.accessibilityLabel
                                Accessible.onPressAction: clicked()
                                Layout.fillWidth: true
                                padding: 12
                                leftPadding: 16
                                rightPadding: 16
                                onClicked: view.backups.askRestore(versionRow.index)
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()
                                background: Rectangle {
                                    radius: 10
                                    color: versionButton.down ? palette.midlight : "transparent"
                                    border.width: versionButton.visualFocus ? 2 : 0
                                    border.color: palette.highlight
                                }
                                contentItem: ColumnLayout {
                                    spacing: 2
                                    Label {
                                        text: versionRow.modelData.time
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.bodySize
                                        color: palette.highlight
                                        Layout.fillWidth: true
                                        Accessible.ignored: true
                                    }
                                    Label {
                                        text: versionRow.modelData.summary
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.footnoteSize
                                        color: palette.placeholderText
                                        wrapMode: Text.Wrap
                                        Layout.fillWidth: true
                                        Accessible.ignored: true
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ConfirmationDialog {
        objectName: "backupsQuestion"
        title: view.backups.questionTitle
        message: view.backups.questionMessage
        confirmText: view.backups.questionConfirmText
        cancelText: view.backups.commonTexts.cancel
        destructive: false
        shown: view.backups.asks
        onConfirmed: view.backups.confirm()
        onRejected: view.backups.cancel()
    }

    AlertDialog {
        objectName: "backupsNotice"
        title: view.backups.noticeTitle
        message: view.backups.noticeMessage
        shown: view.backups.showsNotice
        onClosed: view.backups.dismissNotice()
    }
}
