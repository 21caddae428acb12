import QtQuick
import Quillo.Ui

// A system symbol by name, drawn with the symbol font.
Text {
    property string name
    property real pointSize: Theme.bodySize

    text: Symbols.ligature(name)
    textFormat: Text.PlainText
    font.family: Symbols.fontFamily
    font.pixelSize: pointSize
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
