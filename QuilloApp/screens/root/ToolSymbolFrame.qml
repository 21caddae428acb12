import QtQuick
import Quillo.Ui

// SymbolButton at rest as Fusion's tool button sizes it: the symbol
// centred in six pixels of padding, at least 20 pixels square.
Item {
    property alias symbol: glyph.name

    implicitWidth: Math.max(20, glyph.implicitWidth + 12)
    implicitHeight: Math.max(20, glyph.implicitHeight + 12)
    Symbol {
        id: glyph
        x: 6
        y: 6
        width: parent.width - 12
        height: parent.height - 12
        pointSize: 22
        color: palette.highlight
    }
}
