import QtQuick
import QtQuick.Controls

// A modal notice with a title, a message and one button ("okButton"),
// open while `shown`. The button has the keyboard: Return, Enter and Space
// press it, Escape closes the notice too. The owner clears its flag when it
// closes.
Dialog {
    id: dialog
    property bool shown
    property string message
    property string buttonText: "好"

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 64, 320) : 320
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    contentWidth: width - leftPadding - rightPadding
    contentHeight: messageLabel.implicitHeight
    Label {
        id: messageLabel
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        width: dialog.contentWidth
    }

    footer: DialogButtonBox {
        Button {
            id: okButton
            Accessible.onPressAction: clicked()
            objectName: "okButton"
            text: dialog.buttonText
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    // A held key presses once; only the notice with the keyboard answers.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened && dialog.activeFocus
        autoRepeat: false
        onActivated: dialog.accept()
    }

    onOpened: okButton.forceActiveFocus(Qt.PopupFocusReason)
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
}
