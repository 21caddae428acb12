import QtQuick

// The ring a control without a frame of its own (a text field on a form row)
// shows while it has the keyboard, as the form's buttons show theirs.
Item {
    property bool shown: false
    // How far the ring reaches past the control on its leading and trailing
    // sides, so that it does not touch the text.
    property real outset: 0

    Rectangle {
        objectName: "focusRing"
        visible: parent.shown
        anchors.fill: parent
        anchors.leftMargin: -parent.outset
        anchors.rightMargin: -parent.outset
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: palette.highlight
    }
}
