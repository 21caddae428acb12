import QtQuick
import QtQuick.Controls

// A modal question with a choice ("confirmButton") and a way back
// ("cancelButton", and Escape), open while `shown`, with an optional
// `message` under the title. The default button is highlighted, has the
// keyboard when the question opens, and Return or Enter presses it: the
// choice, unless that is destructive (red), when it is the way back. The
// owner clears its flag when it closes.
Dialog {
    id: dialog
    property bool shown
    property string message
    property string confirmText
    property string cancelText
    property bool destructive: true
    signal confirmed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 64, 320) : 320
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    contentWidth: width - leftPadding - rightPadding
    contentHeight: message ? messageLabel.implicitHeight : 0
    Label {
        id: messageLabel
        visible: dialog.message !== ""
        text: dialog.message
        textFormat: Text.PlainText
        // A path has no spaces to break at.
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        width: dialog.contentWidth
    }

    footer: DialogButtonBox {
        Button {
            id: cancelButton
            Accessible.onPressAction: clicked()
            objectName: "cancelButton"
            text: dialog.cancelText
            highlighted: dialog.destructive
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        Button {
            id: confirmButton
            Accessible.onPressAction: clicked()
            objectName: "confirmButton"
            text: dialog.confirmText
            highlighted: !dialog.destructive
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            contentItem: Label {
                text: confirmButton.text
                textFormat: Text.PlainText
                font: confirmButton.font
                color: dialog.destructive ? Theme.destructive(Theme.isDark(palette.window))
                                          : confirmButton.palette.buttonText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    readonly property Button defaultButton: destructive ? cancelButton : confirmButton

    // A held key presses once: each question takes a key of its own. Only
    // the question with the keyboard answers, when two are up at once.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened && dialog.activeFocus
        autoRepeat: false
        onActivated: dialog.destructive ? dialog.reject() : dialog.accept()
    }

    // Space presses the button with the keyboard: the default, at first.
    onOpened: defaultButton.forceActiveFocus(Qt.PopupFocusReason)
    onAccepted: confirmed()
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
}
