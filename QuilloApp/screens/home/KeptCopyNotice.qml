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
                text: "已保留一份旧的文件夹数据"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                x: noticeSymbol.width + 6
                width: parent.width - x
            }
        }
        Label {
            text: "保存时替换了一份本 App 未读入的文件夹数据，原文件已留在下面的位置，它是纯文本 JSON 文件，可用文本编辑器打开，或运行 quillo-tool check 加这个路径查看。"
            font.pixelSize: 13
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
            font.pixelSize: 13
            color: palette.text
            selectionColor: palette.highlight
            selectedTextColor: palette.highlightedText
            Layout.fillWidth: true
        }
        Button {
            Accessible.onPressAction: clicked()
            objectName: "keptCopyDismissButton"
            text: "知道了"
            flat: true
            font.pixelSize: 15
            Layout.alignment: Qt.AlignRight
            onClicked: notice.home.dismissKeptCopyNotice()
        }
    }
}
