import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One tappable row of a section: a symbol and a title, with an optional
// detail text and chevron on the trailing side. Destructive rows are red.
AbstractButton {
    id: row
    // A disclosure row opens or closes through a screen reader's press too.
    Accessible.onPressAction: row.activate()
    Accessible.onToggleAction: row.activate()
    function activate() {
        if (checkable)
            toggle()
        clicked()
    }
    property string symbol
    property string detail
    property bool chevron: false
    property real chevronRotation: 0
    property bool destructive: false
    readonly property color destructiveColor: Theme.destructive(Theme.isDark(palette.window))
    property color titleColor: !enabled ? palette.placeholderText : destructive ? destructiveColor : palette.highlight

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    topPadding: 11
    bottomPadding: 11
    font.pixelSize: Theme.bodySize
    Layout.fillWidth: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 10
        color: row.down ? palette.midlight : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: palette.highlight
    }

    contentItem: RowLayout {
        spacing: 10
        Symbol {
            visible: row.symbol.length > 0
            name: row.symbol
            color: row.titleColor
            Layout.preferredWidth: 24
        }
        Label {
            text: row.text
            textFormat: Text.PlainText
            font: row.font
            color: row.titleColor
            elide: Text.ElideRight
            Layout.fillWidth: row.detail.length === 0
        }
        Label {
            visible: row.detail.length > 0
            text: row.detail
            textFormat: Text.PlainText
            font: row.font
            color: palette.placeholderText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignRight
            Layout.fillWidth: true
        }
        Symbol {
            visible: row.chevron
            name: "chevron.right"
            pointSize: 12
            color: palette.mid
            rotation: row.chevronRotation
            Behavior on rotation { NumberAnimation { duration: 150 } }
        }
    }
}
