import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui

// The home screen's warning while the desktop's widgets cannot read the
// folders (the app group's shared space is missing).
Rectangle {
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
            text: "图标和配置可保存在本 App，但 App 包的 Entitlements.plist 没有列出 App 群组，文件夹存在小组件读不到的私有目录。请重新安装 Quillo 软件包，或使用随软件包安装的 Quillo.app。"
            font.pixelSize: 13
            color: palette.placeholderText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
