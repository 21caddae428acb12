import QtQuick
import QtQuick.Controls

// A modal sheet from the bottom, nearly as high as the window, holding the
// view at `source` with `picker` as its required property named
// `modelProperty`. It follows
// `shown`; the view inside closes it, so taps outside and Escape do not.
Drawer {
    id: sheet
    property bool shown
    property url source
    property QtObject picker
    property string modelProperty: "picker"
    // Where the keyboard was before the sheet opened, to go back there.
    property Item returnFocus: null
    // Closed by other means than `shown`; the owner clears its flag.
    signal dismissed()

    parent: Overlay.overlay
    edge: Qt.BottomEdge
    interactive: false
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    width: parent ? parent.width : 0
    height: parent ? parent.height - 12 : 0
    padding: 0
    background: Rectangle {
        color: palette.window
        radius: 12
    }
    contentItem: Loader { // qmllint disable deferred-property-id
        id: loader
        clip: true
        // A screen reader meets the sheet as a dialog named after its
        // page, and the page's controls right inside it.
        onLoaded: {
            const view = item as Item
            parent.Accessible.name = Qt.binding(() => view.Accessible.name)
            view.Accessible.ignored = true
        }
    }

    // The view lives only while its picker does.
    function sync() {
        const ready = shown && picker !== null
        if (ready && loader.status === Loader.Null)
            loader.setSource(source, { [modelProperty]: picker })
        else if (!ready && loader.status !== Loader.Null)
            loader.source = ""
        if (shown && !visible)
            open()
        else if (!shown && visible)
            close()
    }
    onShownChanged: sync()
    onPickerChanged: sync()
    Component.onCompleted: sync()
    onClosed: {
        if (returnFocus)
            returnFocus.forceActiveFocus(Qt.OtherFocusReason)
        returnFocus = null
        if (shown)
            dismissed()
    }
    // The keyboard starts on the sheet's first control.
    onAboutToShow: returnFocus = loader.Window.activeFocusItem
    onOpened: {
        const first = loader.item ? loader.item.nextItemInFocusChain(true) : null
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }
}
