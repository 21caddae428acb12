pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.ApplicationPicker
import Quillo.PhotoPicker
import Quillo.SlotEditor

// The sheet on which a person edits one slot: what it opens, its name and
// its icon. All state and rules live in the model ("editor"); this only
// lays out and binds.
Page {
    id: view
    required property SlotEditorModel editor
    // A screen reader names the sheet's page by its title.
    Accessible.name: editor.title

    readonly property bool dark: Theme.isDark(palette.window)
    readonly property color destructiveColor: Theme.destructive(dark)
    readonly property color accentFill: Qt.rgba(palette.highlight.r, palette.highlight.g, palette.highlight.b, 0.18)
    // A sheet or dialog on top takes the keyboard.
    readonly property bool covered: applicationSheet.visible || photoSheet.visible || discardDialog.visible
                                    || clearDialog.visible || launchErrorAlert.visible || importErrorAlert.visible
                                    || applicationIconErrorAlert.visible

    background: Rectangle { color: palette.window }

    Shortcut {
        sequence: "Escape"
        enabled: !view.covered
        onActivated: view.editor.cancel()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: !view.covered && view.editor.canFinish
        onActivated: view.editor.finishEditing()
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
            width: Math.min(implicitWidth, parent.width - 2 * Math.max(cancelButton.width, finishButton.width) - 16)
        }
        ToolButton {
            id: finishButton
            Accessible.onPressAction: clicked()
            objectName: "finishButton"
            text: view.editor.texts.done
            font.pixelSize: Theme.bodySize
            font.bold: true
            enabled: view.editor.canFinish
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: view.editor.finishEditing()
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

            PaintedContent {
                objectName: "iconPreview"
                content: view.editor.previewContent
                dark: view.dark
                Accessible.role: Accessible.Graphic
                Accessible.name: view.editor.displayName
                Layout.preferredWidth: view.editor.previewIconSize
                Layout.preferredHeight: 92
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                Layout.bottomMargin: 12
            }

            FormSection {
                header: view.editor.texts.launchHeader
                footer: view.editor.texts.launchFooter

                Column {
                    objectName: "desktopActionRow"
                    visible: view.editor.desktopActionInForce
                    spacing: 6
                    topPadding: 11
                    bottomPadding: 11
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        Symbol {
                            name: "clock.arrow.circlepath"
                            color: palette.windowText
                            Layout.preferredWidth: 24
                        }
                        Label {
                            text: view.editor.texts.desktopAction
                            font.pixelSize: Theme.bodySize
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    FootnoteLabel {
                        width: parent.width
                        text: view.editor.texts.desktopActionNote
                    }
                }
                FormDivider { visible: view.editor.desktopActionInForce }

                FormRowButton {
                    objectName: "chooseApplicationButton"
                    symbol: "apps.iphone"
                    text: view.editor.texts.chooseApplication
                    detail: view.editor.chosenApplicationName
                    chevron: true
                    enabled: !view.editor.isImporting
                    onClicked: view.editor.showApplicationPicker = true
                }
                FormDivider {}

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 8
                    Label {
                        text: view.editor.texts.launchKind
                        font.pixelSize: Theme.bodySize
                        Layout.fillWidth: true
                    }
                    ComboBox {
                        id: kindPicker
                        objectName: "kindPicker"
                        Accessible.name: view.editor.texts.launchKind
                        model: view.editor.kindLabels
                        currentIndex: view.editor.launchKind
                        enabled: !view.editor.isImporting
                        font.pixelSize: Theme.subheadSize
                        delegate: ItemDelegate {
                            required property int index
                            required property string modelData
                            objectName: "kind-" + index
                            width: ListView.view ? ListView.view.width : implicitWidth
                            text: modelData
                            font: kindPicker.font
                            highlighted: kindPicker.highlightedIndex === index
                            // What a screen reader says while the keys move through the list.
                            Accessible.selectable: true
                            Accessible.selected: kindPicker.currentIndex === index
                            Accessible.focused: highlighted
                        }
                        onActivated: index => {
                            view.editor.launchKind = index
                            // The model may keep its kind; show what it holds.
                            currentIndex = Qt.binding(() => view.editor.launchKind)
                        }
                    }
                }

                FormDivider { visible: launchDetails.visible }
                // A Column, not a layout: its wrapped texts come and go, and
                // it places each at its real height.
                Column {
                    id: launchDetails
                    visible: !view.editor.desktopActionInForce
                    spacing: 8
                    topPadding: 11
                    bottomPadding: 11
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    TextField {
                        id: shortcutField
                        objectName: "shortcutField"
                        visible: view.editor.draftLaunchKind === SlotEditorModel.ShortcutTarget
                        width: parent.width
                        placeholderText: view.editor.texts.shortcutName
                        Accessible.name: view.editor.texts.shortcutName
                        text: view.editor.launchValue
                        onTextEdited: view.editor.launchValue = text
                        inputMethodHints: Qt.ImhNoPredictiveText
                        font.pixelSize: Theme.bodySize
                        background: FocusFrame { shown: shortcutField.activeFocus; outset: 8 }
                        leftPadding: 0
                    }
                    // The existing shortcuts, to pick instead of typing.
                    Flow {
                        objectName: "shortcutSuggestions"
                        visible: view.editor.draftLaunchKind === SlotEditorModel.ShortcutTarget && view.editor.shortcutSuggestions.length > 0
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: view.editor.shortcutSuggestions
                            Button {
                                Accessible.onPressAction: clicked()
                                required property string modelData
                                objectName: "shortcutSuggestion"
                                text: modelData
                                Accessible.name: view.editor.texts.useShortcut(modelData)
                                font.pixelSize: Theme.subheadSize
                                onClicked: view.editor.chooseShortcut(modelData)
                            }
                        }
                    }
                    FootnoteLabel {
                        objectName: "shortcutNote"
                        visible: view.editor.draftLaunchKind === SlotEditorModel.ShortcutTarget
                        width: parent.width
                        text: view.editor.shortcutNote
                    }

                    RowLayout {
                        visible: view.editor.draftLaunchKind === SlotEditorModel.URLTarget
                        width: parent.width
                        spacing: 12
                        Label {
                            text: view.editor.texts.link
                            font.pixelSize: Theme.bodySize
                        }
                        TextField {
                            id: linkField
                            objectName: "linkField"
                            placeholderText: view.editor.texts.linkPlaceholder
                            Accessible.name: view.editor.texts.link
                            Accessible.description: placeholderText
                            text: view.editor.launchValue
                            onTextEdited: view.editor.launchValue = text
                            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            font.pixelSize: Theme.bodySize
                            background: FocusFrame { shown: linkField.activeFocus; outset: 8 }
                            Layout.fillWidth: true
                        }
                    }

                    FootnoteLabel {
                        objectName: "kindNote"
                        visible: (view.editor.draftLaunchKind === SlotEditorModel.NoTarget || view.editor.draftLaunchKind === SlotEditorModel.ApplicationTarget)
                                 && text.length > 0
                        width: parent.width
                        text: view.editor.kindNote
                    }
                    FootnoteLabel {
                        objectName: "launchMessage"
                        visible: text.length > 0
                        width: parent.width
                        text: view.editor.invalidLaunchMessage
                        color: view.destructiveColor
                    }
                }

                FormDivider { visible: view.editor.showsTestLaunch }
                FormRowButton {
                    objectName: "testLaunchButton"
                    visible: view.editor.showsTestLaunch
                    symbol: "play.circle"
                    text: view.editor.texts.testLaunch
                    enabled: view.editor.testLaunchEnabled
                    onClicked: view.editor.testLaunch()
                }

                FormDivider { visible: view.editor.showsClearLaunchTarget }
                FormRowButton {
                    objectName: "clearTargetButton"
                    visible: view.editor.showsClearLaunchTarget
                    text: view.editor.texts.clearLaunchTarget
                    destructive: true
                    enabled: !view.editor.isImporting
                    onClicked: view.editor.clearLaunchTarget()
                }
            }

            FormSection {
                header: view.editor.texts.appearanceHeader
                footer: view.editor.appearanceFooter

                TextField {
                    id: nameField
                    objectName: "nameField"
                    placeholderText: view.editor.texts.namePlaceholder
                    Accessible.name: view.editor.texts.name
                    Accessible.description: placeholderText
                    text: view.editor.displayName
                    onTextEdited: view.editor.displayName = text
                    font.pixelSize: Theme.bodySize
                    background: FocusFrame { shown: nameField.activeFocus; outset: 8 }
                    leftPadding: 0
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                }
                FormDivider {}

                FormRowButton {
                    objectName: "photoButton"
                    symbol: "photo.on.rectangle"
                    text: view.editor.photoButtonTitle
                    enabled: !view.editor.isImporting
                    onClicked: view.editor.showPhotoPicker = true
                }

                RowLayout {
                    objectName: "importingRow"
                    visible: view.editor.isImporting
                    spacing: 10
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    BusyIndicator {
                        running: parent.visible
                        implicitWidth: 24
                        implicitHeight: 24
                    }
                    Label {
                        text: view.editor.texts.importing
                        font.pixelSize: Theme.bodySize
                        color: palette.placeholderText
                        Layout.fillWidth: true
                    }
                }
                FormDivider {}

                ColumnLayout {
                    objectName: "symbolGroup"
                    spacing: 0
                    Layout.fillWidth: true

                    FormRowButton {
                        id: symbolDisclosure
                        objectName: "symbolGroupToggle"
                        text: view.editor.texts.useSymbol
                        checkable: true
                        chevron: true
                        chevronRotation: checked ? 90 : 0
                        titleColor: palette.windowText
                        Accessible.checkable: true
                        Accessible.checked: checked
                    }

                    GridLayout {
                        visible: symbolDisclosure.checked
                        columns: 5
                        rowSpacing: 8
                        columnSpacing: 8
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 12

                        // By position, so a new selection updates the cells
                        // instead of building them again (and losing focus).
                        Repeater {
                            model: view.editor.symbols.length
                            delegate: AbstractButton {
                                id: cell
                                required property int index
                                readonly property symbolCell entry: view.editor.symbols[index]

                                objectName: "symbol-" + entry.symbol
                                enabled: !view.editor.isImporting
                                checked: entry.selected
                                Accessible.role: Accessible.Button
                                Accessible.name: entry.title
                                Accessible.description: entry.selected ? view.editor.texts.symbolSelected : ""
                                Accessible.checkable: true
                                Accessible.checked: entry.selected
                                Accessible.onPressAction: clicked()
                                Accessible.onToggleAction: clicked()
                                // The tool tip needs the hover, also where the
                                // platform has no hover effects.
                                hoverEnabled: true
                                ToolTip.visible: hovered || visualFocus
                                ToolTip.delay: 500
                                ToolTip.text: entry.title
                                Layout.fillWidth: true
                                Layout.preferredWidth: 10
                                Layout.minimumWidth: 10
                                Layout.minimumHeight: 44
                                onClicked: view.editor.chooseSymbol(entry.symbol)

                                background: Rectangle {
                                    radius: 10
                                    color: cell.entry.selected ? view.accentFill : "transparent"
                                    border.width: cell.visualFocus ? 2 : 0
                                    border.color: palette.highlight
                                }
                                contentItem: Symbol {
                                    name: cell.entry.symbol
                                    pointSize: 20
                                    color: !cell.enabled ? palette.placeholderText
                                                         : cell.entry.selected ? palette.highlight : palette.windowText
                                }
                            }
                        }
                    }
                }
            }

            FormSection {
                FormRowButton {
                    objectName: "clearSlotButton"
                    text: view.editor.texts.clearSlot
                    destructive: true
                    enabled: view.editor.clearSlotEnabled
                    onClicked: view.editor.showClear = true
                }
            }
        }
    }

    SheetPopup {
        id: applicationSheet
        objectName: "applicationSheet"
        source: "qrc:/Quillo/ApplicationPicker/ApplicationPickerView.qml"
        shown: view.editor.showApplicationPicker
        picker: view.editor.applicationPicker
        onDismissed: view.editor.showApplicationPicker = false
    }
    SheetPopup {
        id: photoSheet
        objectName: "photoSheet"
        source: "qrc:/Quillo/PhotoPicker/PhotoPickerSheet.qml"
        shown: view.editor.showPhotoPicker
        picker: view.editor.photoPicker
        onDismissed: view.editor.showPhotoPicker = false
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
        id: clearDialog
        objectName: "clearDialog"
        title: view.editor.clearDialogTitle
        confirmText: view.editor.texts.clearConfirm
        cancelText: view.editor.texts.cancel
        shown: view.editor.showClear
        onConfirmed: view.editor.clear()
        onClosed: view.editor.showClear = false
    }

    AlertDialog {
        id: launchErrorAlert
        objectName: "launchErrorAlert"
        title: view.editor.texts.launchErrorTitle
        message: view.editor.texts.launchErrorMessage
        shown: view.editor.showLaunchError
        onClosed: view.editor.showLaunchError = false
    }
    AlertDialog {
        id: importErrorAlert
        objectName: "importErrorAlert"
        title: view.editor.texts.importErrorTitle
        message: view.editor.importErrorMessage
        shown: view.editor.showImportError
        onClosed: view.editor.showImportError = false
    }
    AlertDialog {
        id: applicationIconErrorAlert
        objectName: "applicationIconErrorAlert"
        title: view.editor.texts.applicationIconErrorTitle
        message: view.editor.texts.applicationIconErrorMessage
        shown: view.editor.showApplicationIconError
        onClosed: view.editor.showApplicationIconError = false
    }
}
