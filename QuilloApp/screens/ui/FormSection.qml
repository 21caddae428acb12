import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One section of a grouped list: a small header, the rows on a rounded
// card, and a small footer.
ColumnLayout {
    id: section
    property string header
    property string footer
    default property alias rows: card.data

    spacing: 6
    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.bottomMargin: 24

    HeadingLabel {
        visible: section.header.length > 0
        text: section.header
        textFormat: Text.PlainText
        font.pixelSize: Theme.footnoteSize
        color: palette.placeholderText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }
    Rectangle {
        color: palette.base
        radius: 10
        implicitHeight: card.implicitHeight
        Layout.fillWidth: true
        ColumnLayout {
            id: card
            width: parent.width
            spacing: 0
        }
    }
    Label {
        visible: section.footer.length > 0
        text: section.footer
        textFormat: Text.PlainText
        font.pixelSize: Theme.footnoteSize
        color: palette.placeholderText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }
}
