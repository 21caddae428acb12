import QtQuick
import QtQuick.Controls

// A button shown as its symbol alone. Its text is what it is called: read
// out, and shown as a tool tip while the pointer rests on it or the
// keyboard is on it.
ToolButton {
    id: button
    Accessible.onPressAction: clicked()
    property string symbol
    property alias pointSize: glyph.pointSize
    property alias symbolColor: glyph.color

    // The tool tip needs the hover, also where the platform has no hover effects.
    hoverEnabled: true
    Accessible.name: text
    ToolTip.visible: (hovered || visualFocus) && text.length > 0
    ToolTip.delay: 500
    ToolTip.text: text
    contentItem: Symbol { // qmllint disable deferred-property-id
        id: glyph
        name: button.symbol
    }
}
