pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.SlotEditor
import Quillo.FolderEditor

// The screen on which a person changes one folder: its name, the layout of
// each widget size, the appearance and, through the preview's cells, its
// slots. All state and rules live in the model ("editor"); this only lays
// out and binds.
Page {
    id: view
    required property FolderEditorModel editor
    // A screen reader names the sheet's page by its title.
    Accessible.name: editor.title

    readonly property bool dark: Theme.isDark(palette.window)
    readonly property color destructiveColor: Theme.destructive(dark)
    readonly property color secondaryColor: palette.placeholderText
    // A sheet or dialog on top takes the keyboard.
    readonly property bool covered: slotSheet.visible || discardDialog.visible || deleteDialog.visible
                                    || saveErrorAlert.visible || dropRefusalAlert.visible
    // Read once per change, not once per cell.
    readonly property list<previewCell> cells: editor.previewCells
    readonly property list<appearanceSlider> sliders: editor.appearanceSliders
    // What a delegate reads while its list is shorter for a moment.
    property previewCell noCell

    background: Rectangle { color: palette.window }

    // Once the view is in its window, so that the slot editor's sheet can open.
    Component.onCompleted: Qt.callLater(() => view.editor.openInitialSlot()) // qmllint disable type

    Shortcut {
        sequence: "Escape"
        enabled: !view.covered
        onActivated: view.editor.cancel()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: !view.covered && !view.editor.nameIsBlank
        onActivated: view.editor.save()
    }

    // Keyboard focus moved by Tab stays in sight.
    Connections {
        target: view.Window
        function onActiveFocusItemChanged() { view.reveal(view.Window.activeFocusItem) }
    }
    function reveal(item) {
        let inside = item
        while (inside && inside !== form)
            inside = inside.parent
        if (!inside)
            return
        const flick = scroll.contentItem
        const top = item.mapToItem(form, 0, 0).y - 8
        const bottom = top + item.height + 16
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(form.height - flick.height, bottom - flick.height)
    }

    header: ToolBar {
        implicitHeight: 44
        ToolButton {
            id: cancelButton
            Accessible.onPressAction: clicked()
            objectName: "cancelButton"
            text: view.editor.texts.cancel
            font.pixelSize: Theme.bodySize
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            onClicked: view.editor.cancel()
        }
        Label {
            objectName: "title"
            text: view.editor.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.bold: true
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Math.max(cancelButton.width, saveButton.width) - 16)
        }
        ToolButton {
            id: saveButton
            Accessible.onPressAction: clicked()
            objectName: "saveButton"
            text: view.editor.texts.save
            font.pixelSize: Theme.bodySize
            font.bold: true
            enabled: !view.editor.nameIsBlank
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: view.editor.save()
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: form
            width: scroll.availableWidth
            spacing: 0

            FormSection {
                Layout.topMargin: 16
                Layout.bottomMargin: nameFooter.visible ? 0 : 24

                TextField {
                    id: nameField
                    objectName: "nameField"
                    placeholderText: view.editor.texts.name
                    Accessible.name: view.editor.texts.name
                    text: view.editor.name
                    onTextEdited: view.editor.name = text
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    background: FocusFrame { shown: nameField.activeFocus; outset: 8 }
                    leftPadding: 0
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                }
            }
            FootnoteLabel {
                id: nameFooter
                objectName: "nameFooter"
                visible: text.length > 0
                text: view.editor.nameFooter
                color: view.destructiveColor
                Layout.topMargin: 6
                Layout.bottomMargin: 24
                Layout.leftMargin: 32
                Layout.rightMargin: 32
            }

            FormSection {
                header: view.editor.texts.previewHeader
                footer: view.editor.texts.previewFooter

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Label {
                        text: view.editor.texts.widgetSize
                        font.pixelSize: Theme.bodySize
                        Layout.fillWidth: true
                    }
                    // A segmented control: one segment per size.
                    Rectangle {
                        objectName: "sizePicker"
                        Accessible.role: Accessible.PageTabList
                        Accessible.name: view.editor.texts.widgetSize
                        radius: 8
                        color: palette.button
                        implicitWidth: segments.implicitWidth + 4
                        implicitHeight: 32
                        Row {
                            id: segments
                            anchors.centerIn: parent
                            Repeater {
                                model: view.editor.sizeLabels
                                delegate: AbstractButton {
                                    id: segment
                                    required property int index
                                    required property string modelData
                                    readonly property bool selected: view.editor.widgetSize === index
                                    objectName: "size-" + index
                                    text: modelData
                                    checkable: true
                                    checked: selected
                                    implicitWidth: 64
                                    implicitHeight: 28
                                    font.pixelSize: Theme.footnoteSize
                                    Accessible.role: Accessible.PageTab
                                    Accessible.name: modelData
                                    Accessible.checkable: true
                                    Accessible.checked: selected
                                    // A screen reader's press chooses the size as a click does,
                                    // instead of flipping the segment on its own.
                                    Accessible.onPressAction: clicked()
                                    Accessible.onToggleAction: clicked()
                                    onClicked: {
                                        view.editor.widgetSize = index
                                        checked = Qt.binding(() => segment.selected)
                                    }
                                    background: Rectangle {
                                        radius: 7
                                        color: segment.selected ? palette.base : "transparent"
                                        border.width: segment.visualFocus ? 2 : 0
                                        border.color: palette.highlight
                                    }
                                    contentItem: Label {
                                        text: segment.text
                                        textFormat: Text.PlainText
                                        font.pixelSize: segment.font.pixelSize
                                        font.bold: segment.selected
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                }
                            }
                        }
                    }
                }
                FormDivider {}

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 8
                    Label {
                        text: view.editor.texts.iconLayout
                        font.pixelSize: Theme.bodySize
                        Layout.fillWidth: true
                    }
                    ComboBox {
                        id: layoutPicker
                        objectName: "layoutPicker"
                        Accessible.name: view.editor.texts.iconLayout
                        model: view.editor.layoutOptions
                        currentIndex: view.editor.layoutIndex
                        font.pixelSize: Theme.subheadSize
                        implicitContentWidthPolicy: ComboBox.WidestText
                        delegate: ChoiceDelegate { box: layoutPicker }
                        onActivated: index => {
                            view.editor.layoutIndex = index
                            currentIndex = Qt.binding(() => view.editor.layoutIndex)
                        }
                    }
                }
                FormDivider {}

                // The preview as the widget draws it, with a button over each cell.
                Item {
                    id: previewRow
                    Layout.fillWidth: true
                    implicitHeight: previewFrame.height + 24

                    Binding {
                        target: view.editor
                        property: "previewWidth"
                        value: Math.max(0, previewRow.width - 24)
                    }

                    Rectangle {
                        id: previewFrame
                        objectName: "previewFrame"
                        anchors.centerIn: parent
                        width: view.editor.previewSize.width
                        height: view.editor.previewSize.height
                        radius: 28
                        color: Qt.rgba(view.secondaryColor.r, view.secondaryColor.g, view.secondaryColor.b, 0.08)

                        PaintedContent {
                            id: preview
                            objectName: "preview"
                            anchors.fill: parent
                            content: view.editor.previewContent
                            dark: view.dark
                            Accessible.ignored: true
                        }

                        // By position, so a change updates the buttons instead
                        // of building them again (and losing focus).
                        Repeater {
                            id: cellButtons
                            model: view.cells.length
                            delegate: AbstractButton {
                                id: cell
                                required property int index
                                readonly property previewCell entry: view.cells[index] ?? view.noCell
                                objectName: "cell-" + entry.index
                                x: entry.x
                                y: entry.y
                                width: entry.width
                                height: entry.height
                                opacity: moving.active ? 0.5 : 1
                                Accessible.role: Accessible.Button
                                Accessible.name: entry.label
                                Accessible.onPressAction: clicked()
                                onClicked: view.editor.selectSlot(entry.index)
                                Keys.onPressed: event => view.cellKey(cell, event)

                                DragHandler {
                                    id: moving
                                    target: null
                                    onActiveChanged: {
                                        const at = view.cellAt(centroid.scenePosition)
                                        view.dropTarget = active ? cell.entry.index : -1
                                        if (!active && at >= 0)
                                            view.moveCell(cell.entry.index, at)
                                    }
                                    onCentroidChanged: if (active) view.dropTarget = view.cellAt(centroid.scenePosition)
                                }
                                TapHandler {
                                    acceptedButtons: Qt.RightButton
                                    onTapped: view.openSlotMenu(cell, point.position)
                                }
                                background: Rectangle {
                                    radius: 8
                                    color: cell.down ? Qt.rgba(0, 0, 0, 0.08) : "transparent"
                                    border.width: cell.visualFocus ? 2 : 0
                                    border.color: palette.highlight
                                }
                            }
                        }

                        // Where a dragged cell or a dropped file lands.
                        Rectangle {
                            readonly property previewCell entry: view.cells[view.dropTarget] ?? view.noCell
                            visible: view.dropTarget >= 0
                            x: entry.x
                            y: entry.y
                            width: entry.width
                            height: entry.height
                            radius: 8
                            color: "transparent"
                            border.width: 2
                            border.color: palette.highlight
                        }
                        DropArea {
                            objectName: "previewDropArea"
                            anchors.fill: parent
                            onPositionChanged: drag => view.dropTarget = view.cellAt(mapToItem(null, drag.x, drag.y))
                            onExited: view.dropTarget = -1
                            onDropped: drop => {
                                view.dropTarget = -1
                                const at = view.cellAt(mapToItem(null, drop.x, drop.y))
                                if (at < 0)
                                    return
                                const desktopEntry = drop.formats.includes("application/x-desktop")
                                    ? drop.getDataAsArrayBuffer("application/x-desktop") : new ArrayBuffer(0)
                                if (view.editor.dropOnSlot(at, drop.urls, drop.hasText ? drop.text : "", desktopEntry))
                                    drop.accept(Qt.CopyAction)
                            }
                        }
                    }
                }
            }

            FormSection {
                header: view.editor.texts.appearanceHeader
                footer: view.editor.texts.appearanceFooter

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 8
                    Label {
                        text: view.editor.texts.showNames
                        font.pixelSize: Theme.bodySize
                        Layout.fillWidth: true
                    }
                    Switch {
                        objectName: "showNamesToggle"
                        Accessible.name: view.editor.texts.showNames
                        Accessible.onPressAction: view.editor.showNames = !view.editor.showNames
                        Accessible.onToggleAction: view.editor.showNames = !view.editor.showNames
                        checked: view.editor.showNames
                        onToggled: {
                            view.editor.showNames = checked
                            checked = Qt.binding(() => view.editor.showNames)
                        }
                    }
                }
                FormDivider {}

                ColumnLayout {
                    objectName: "appearanceGroup"
                    spacing: 0
                    Layout.fillWidth: true

                    FormRowButton {
                        id: appearanceDisclosure
                        objectName: "appearanceGroupToggle"
                        text: view.editor.texts.adjustAppearance
                        checkable: true
                        chevron: true
                        chevronRotation: checked ? 90 : 0
                        titleColor: palette.windowText
                        Accessible.checkable: true
                        Accessible.checked: checked
                    }

                    Repeater {
                        model: appearanceDisclosure.checked ? view.sliders.length : 0
                        delegate: ColumnLayout {
                            id: control
                            required property int index
                            readonly property appearanceSlider entry: view.sliders[index]
                            spacing: 6
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.topMargin: 4
                            Layout.bottomMargin: 8

                            RowLayout {
                                Layout.fillWidth: true
                                Label {
                                    text: control.entry.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.bodySize
                                    Layout.fillWidth: true
                                }
                                Label {
                                    objectName: "sliderValue-" + control.index
                                    text: control.entry.valueText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.bodySize
                                    color: view.secondaryColor
                                }
                            }
                            // In the numbers the row shows (100 for "100%"), so a
                            // screen reader reads the value and range shown.
                            Slider {
                                id: slider
                                readonly property real shown: control.entry.shownPerUnit
                                // The names a screen reader's value interface reads.
                                readonly property real minimumValue: from
                                readonly property real maximumValue: to
                                objectName: "slider-" + control.index
                                Accessible.name: control.entry.title
                                Accessible.description: control.entry.valueText
                                from: control.entry.from * shown
                                to: control.entry.to * shown
                                stepSize: control.entry.step * shown
                                snapMode: Slider.SnapAlways
                                value: control.entry.value * shown
                                Layout.fillWidth: true
                                // Dragged, keyed or set by a screen reader.
                                onValueChanged: {
                                    if (Math.abs(value - control.entry.value * shown) < 1e-9)
                                        return
                                    view.editor.setAppearanceValue(control.index, value / shown)
                                    value = Qt.binding(() => control.entry.value * slider.shown)
                                }
                            }
                        }
                    }
                }
            }

            FormSection {
                header: view.editor.texts.launchHeader

                Column {
                    spacing: 8
                    topPadding: 11
                    bottomPadding: 11
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Repeater {
                        model: view.editor.launchHelpTexts
                        delegate: Label {
                            required property int index
                            required property string modelData
                            width: parent.width
                            text: modelData
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadSize
                            color: index === 0 ? palette.windowText : view.secondaryColor
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            FormSection {
                objectName: "demoNote"
                visible: view.editor.isDemo

                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Symbol {
                        name: "info.circle"
                        pointSize: 15
                        color: view.secondaryColor
                        Layout.preferredWidth: 24
                    }
                    FootnoteLabel {
                        text: view.editor.texts.demoNote
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                    }
                }
            }

            FormSection {
                visible: !view.editor.isNew

                FormRowButton {
                    objectName: "deleteButton"
                    text: view.editor.texts.deleteFolder
                    destructive: true
                    onClicked: view.editor.showDelete = true
                }
            }
        }
    }

    // The slot a cell drag started from or a drop would land on; -1 while none.
    property int dropTarget: -1
    function cellAt(scenePoint) {
        const p = previewFrame.mapFromItem(null, scenePoint.x, scenePoint.y)
        for (const entry of cells) {
            if (p.x >= entry.x && p.x < entry.x + entry.width && p.y >= entry.y && p.y < entry.y + entry.height)
                return entry.index
        }
        return -1
    }
    // Within the cells the preview shows, so a slot never moves out of sight.
    function moveCell(from, to) {
        if (to < 0 || to >= cells.length || !editor.moveSlot(from, to))
            return
        // Later: a menu that closes gives the focus back first.
        Qt.callLater(() => { // qmllint disable type
            for (let i = 0; i < cellButtons.count; ++i) {
                const button = cellButtons.itemAt(i) as AbstractButton
                if (button && button.objectName === "cell-" + to)
                    button.forceActiveFocus(Qt.OtherFocusReason)
            }
        })
    }
    function cellKey(cell, event) {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers & Qt.ShiftModifier)) {
            openSlotMenu(cell, Qt.point(cell.width / 2, cell.height / 2))
            event.accepted = true
            return
        }
        if (!(event.modifiers & Qt.AltModifier))
            return
        const columns = cells.filter(entry => entry.y === cells[0].y).length
        const offsets = { [Qt.Key_Left]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: -columns, [Qt.Key_Down]: columns }
        const offset = offsets[event.key]
        if (offset === undefined)
            return
        moveCell(cell.entry.index, cell.entry.index + offset)
        event.accepted = true
    }
    function openSlotMenu(cell, position) {
        slotMenu.slot = cell.entry.index
        slotMenu.popup(cell, position)
    }

    Menu {
        id: slotMenu
        objectName: "slotMenu"
        property int slot: -1
        MenuItem {
            objectName: "moveEarlierItem"
            text: view.editor.texts.moveEarlier
            enabled: slotMenu.slot > 0
            onTriggered: view.moveCell(slotMenu.slot, slotMenu.slot - 1)
        }
        MenuItem {
            objectName: "moveLaterItem"
            text: view.editor.texts.moveLater
            enabled: slotMenu.slot + 1 < view.cells.length
            onTriggered: view.moveCell(slotMenu.slot, slotMenu.slot + 1)
        }
        MenuItem {
            objectName: "clearItem"
            text: view.editor.texts.clearSlot
            onTriggered: view.editor.clearSlot(slotMenu.slot)
        }
    }

    SheetPopup {
        id: slotSheet
        objectName: "slotSheet"
        source: "qrc:/Quillo/SlotEditor/SlotEditorView.qml"
        modelProperty: "editor"
        shown: view.editor.slotEditor !== null
        picker: view.editor.slotEditor
        // Never closed from outside; the slot editor asks to be dismissed.
        onDismissed: if (view.editor.slotEditor) view.editor.slotEditor.cancel()
    }

    ConfirmationDialog {
        id: discardDialog
        objectName: "discardDialog"
        title: view.editor.texts.discardTitle
        confirmText: view.editor.texts.discardConfirm
        cancelText: view.editor.texts.keepEditing
        shown: view.editor.showDiscard
        onConfirmed: view.editor.discard()
        onClosed: view.editor.showDiscard = false
    }
    ConfirmationDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: view.editor.deleteDialogTitle
        confirmText: view.editor.texts.deleteConfirm
        cancelText: view.editor.texts.cancel
        shown: view.editor.showDelete
        onConfirmed: view.editor.deleteFolder()
        onClosed: view.editor.showDelete = false
        // The title is a sentence; it wraps instead of being cut.
        header: Label {
            text: deleteDialog.title
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.Wrap
            padding: 12
        }
    }

    AlertDialog {
        id: saveErrorAlert
        objectName: "saveErrorAlert"
        title: view.editor.texts.saveErrorTitle
        message: view.editor.texts.saveErrorMessage
        buttonText: view.editor.texts.keepEditing
        shown: view.editor.showSaveError
        onClosed: view.editor.showSaveError = false
    }

    AlertDialog {
        id: dropRefusalAlert
        objectName: "dropRefusalAlert"
        title: view.editor.texts.dropRefusalTitle
        message: view.editor.dropRefusal
        buttonText: view.editor.texts.dropRefusalButton
        shown: view.editor.dropRefusal.length > 0
        onClosed: view.editor.dropRefusal = ""
    }
}
