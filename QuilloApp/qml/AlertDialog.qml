import QtQuick
import QtQuick.Controls

// A modal notice with a title, a message and one button ("okButton"),
// open while `shown`. The owner clears its flag when it closes.
Dialog {
    id: dialog
    property bool shown
    property string message
    property string buttonText: "好"

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 64, 320) : 320
    modal: true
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
            objectName: "okButton"
            text: dialog.buttonText
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
}
