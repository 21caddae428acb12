pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.Home
import Quillo.Help
import Quillo.FolderEditor
import Quillo.Root

// The root of the app's window: the home and help tabs, over them the
// sheet of a configure request (the folder editor, or the page saying the
// folder is gone), and over everything the question before a shortcut link
// from another program runs. The state lives in the model ("content").
Page {
    // The window says it; an unnamed page would be read before each control.
    Accessible.ignored: true
    id: root
    required property ContentModel content
    required property HomeModel home

    background: Rectangle { color: palette.window }

    // A ".quillo" file dropped on the window is imported after asking.
    DropArea {
        objectName: "exportFileDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (drop.hasUrls && root.home.importLink(drop.urls[0].toString()))
                drop.accept(Qt.CopyAction)
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: root.content.currentTab

        StackView {
            objectName: "homeStack"
            initialItem: Component {
                HomeView { home: root.home }
            }
        }
        // Its page is made when the tab is first shown: the app starts with
        // the home screen alone.
        StackView {
            id: helpStack
            objectName: "helpStack"
            readonly property bool shown: root.content.currentTab === ContentModel.HelpTab
            readonly property Component page: Component {
                HelpView {}
            }
            // The page takes the keyboard when its tab is chosen, so that
            // it scrolls with the keys at once.
            function showPage() {
                if (!shown)
                    return
                if (depth === 0)
                    push(page, {}, StackView.Immediate)
                currentItem.forceActiveFocus()
            }
            onShownChanged: showPage()
            Component.onCompleted: showPage()
        }
    }

    footer: TabBar {
        id: tabBar
        objectName: "tabBar"
        currentIndex: root.content.currentTab
        onCurrentIndexChanged: root.content.currentTab = currentIndex
        background: Rectangle {
            color: palette.window
            Rectangle {
                width: parent.width
                height: 1
                color: palette.mid
                opacity: 0.4
            }
        }

        Repeater {
            model: root.content.tabs
            delegate: TabButton {
                id: tab
                required property contentTab modelData
                required property int index

                objectName: "tab-" + index
                text: modelData.title
                Accessible.name: modelData.title
                // A screen reader's press or toggle chooses the tab.
                Accessible.onPressAction: checked = true
                Accessible.onToggleAction: checked = true
                implicitHeight: 52
                readonly property color tint: checked ? palette.highlight : palette.placeholderText

                contentItem: Column {
                    spacing: 2
                    topPadding: 4
                    Symbol {
                        name: tab.modelData.symbol
                        pointSize: 24
                        color: tab.tint
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Label {
                        text: tab.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption2Size
                        color: tab.tint
                        anchors.horizontalCenter: parent.horizontalCenter
                        Accessible.ignored: true
                    }
                }
                // The keyboard's place among the tabs.
                background: Rectangle {
                    objectName: "tabFocusFrame"
                    visible: tab.visualFocus
                    color: "transparent"
                    radius: 8
                    border.width: 2
                    border.color: palette.highlight
                }
            }
        }
    }

    // Both sheets close only when the model says so, or (the missing-folder
    // page) when the person closes it; one closed while still wanted (a new
    // request came during its closing) opens again.
    SheetPopup {
        id: editorSheet
        objectName: "configureEditorSheet"
        source: "qrc:/Quillo/FolderEditor/FolderEditorView.qml"
        modelProperty: "editor"
        shown: root.content.showsFolderEditor
        picker: root.content.folderEditor
        onDismissed: open()
    }

    SheetPopup {
        id: missingFolderSheet
        objectName: "missingFolderSheet"
        shown: root.content.showsMissingFolder
        interactive: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onAboutToHide: if (shown) root.content.closeSheet()
        onDismissed: open()

        EmptyStatePanel {
            objectName: "missingFolderPage"
            anchors.fill: parent
            symbol: root.content.missingFolderSymbol
            title: root.content.texts.missingFolderTitle
            description: root.content.texts.missingFolderDescription
        }
    }

    ConfirmationDialog {
        id: shortcutLinkDialog
        objectName: "shortcutLinkDialog"
        readonly property ShortcutLinkPrompt prompt: root.content.shortcutLinkPrompt
        z: 1
        title: prompt.texts.shortcutLinkTitle
        message: prompt.message
        confirmText: prompt.texts.shortcutLinkRun
        cancelText: prompt.commonTexts.cancel
        destructive: false
        shown: prompt.shown
        onConfirmed: prompt.run()
        onRejected: prompt.cancel()
        // Answered while another link waits: its question comes up next.
        onClosed: if (shown) open()
    }
}
