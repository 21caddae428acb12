import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.Home

// The home screen's notice that a save kept the folders file it replaced
// beside the new one: where it is and how to look at it, until dismissed.
Rectangle {
    id: notice
    required property HomeModel home

    objectName: "keptCopyNotice"
    radius: 12
    color: Qt.rgba(0, 0.478, 1, 0.12)
    implicitHeight: content.implicitHeight + 24

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 6
        // The symbol on the title's first line, placed by hand as in the
        // shared-space warning.
        Item {
            implicitHeight: noticeTitle.implicitHeight
            Layout.fillWidth: true
            Symbol {
                id: noticeSymbol
                name: "doc.fill"
                pointSize: 15
                font.weight: Font.DemiBold
                color: palette.highlight
                y: (noticeTitle.implicitHeight / Math.max(1, noticeTitle.lineCount) - height) / 2
            }
            Label {
                id: noticeTitle
                text: notice.home.texts.keptCopyTitle
                font.pixelSize: Theme.subheadSize
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                x: noticeSymbol.width + 6
                width: parent.width - x
            }
        }
        Label {
            text: notice.home.texts.keptCopyText
            font.pixelSize: Theme.footnoteSize
            color: palette.placeholderText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        // Selectable, so that the path can be copied.
        TextEdit {
            objectName: "keptCopyPath"
            text: notice.home.keptCopyPath
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.pixelSize: Theme.footnoteSize
            color: palette.text
            selectionColor: palette.highlight
            selectedTextColor: palette.highlightedText
            Layout.fillWidth: true
        }
        Button {
            Accessible.onPressAction: clicked()
            objectName: "keptCopyDismissButton"
            text: notice.home.texts.keptCopyDismiss
            flat: true
            font.pixelSize: Theme.subheadSize
            Layout.alignment: Qt.AlignRight
            onClicked: notice.home.dismissKeptCopyNotice()
        }
    }
}
