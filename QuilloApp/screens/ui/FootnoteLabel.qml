import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A small secondary sentence under a control, wrapping.
Label {
    font.pixelSize: Theme.footnoteSize
    color: palette.placeholderText
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    Layout.fillWidth: true
}
