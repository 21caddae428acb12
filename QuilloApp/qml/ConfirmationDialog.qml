import QtQuick
import QtQuick.Controls

// A modal question with a destructive choice ("confirmButton", red) and a
// way back ("cancelButton"), open while `shown`. The owner clears its flag
// when it closes.
Dialog {
    id: dialog
    property bool shown
    property string destructiveText
    property string cancelText
    signal confirmed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 64, 320) : 320
    modal: true
    closePolicy: Popup.CloseOnEscape

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: dialog.cancelText
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            id: destructiveButton
            objectName: "confirmButton"
            text: dialog.destructiveText
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            contentItem: Label {
                text: destructiveButton.text
                textFormat: Text.PlainText
                font: destructiveButton.font
                color: palette.window.hslLightness < 0.5 ? "#ff453a" : "#ff3b30"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    onAccepted: confirmed()
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
}
