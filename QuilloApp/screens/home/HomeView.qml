pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.FolderEditor
import Quillo.Home

// The first screen: the folders as cards, the shared-space warning, the
// notice of a kept copy and the way to a new folder. All state and rules
// live in the model ("home"); this only lays out and binds, and presents the
// folder editor it asks for.
Page {
    // The window says it; an unnamed page would be read before each control.
    Accessible.ignored: true
    id: view
    required property HomeModel home

    background: Rectangle { color: palette.window }

    FirstFrame {
        id: firstFrame
        window: view.Window.window
    }

    header: ToolBar {
        implicitHeight: 44
        Label {
            text: view.home.texts.title
            font.pixelSize: Theme.bodySize
            font.bold: true
            anchors.centerIn: parent
        }
        // Shown as the symbols alone, as a toolbar shows them.
        SymbolButton {
            objectName: "backupsToolButton"
            text: view.home.texts.backups
            symbol: "clock.arrow.circlepath"
            pointSize: 22
            symbolColor: palette.highlight
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            onClicked: view.home.openBackups()
        }
        SymbolButton {
            objectName: "newFolderToolButton"
            text: view.home.texts.newFolder
            symbol: "plus"
            pointSize: 22
            symbolColor: palette.highlight
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: view.home.newFolder()
        }
    }

    // Only the cards in view and a few screens around it are made, so that
    // a thousand folders start as fast as a few.
    ListView {
        id: cards
        objectName: "homeScroll"
        anchors.fill: parent
        clip: true
        topMargin: 16 + intro.height + (count > 0 ? spacing : 0)
        bottomMargin: 16
        spacing: 20
        cacheBuffer: Math.max(0, height * 3)
        // Scrolled as a scroll view's content is: no current card that the
        // arrow keys move, whole pixels.
        keyNavigationEnabled: false
        currentIndex: -1
        pixelAligned: true
        model: view.home.cards
        ScrollBar.vertical: ScrollBar {}

        // Scrolls just enough for the card to be whole in view; the first
        // one brings the top with it.
        function show(card: Item) {
            const top = card.y - spacing, bottom = card.y + card.height + spacing
            if (top < contentY)
                contentY = Math.max(-topMargin, top)
            else if (bottom > contentY + height)
                contentY = bottom - height
        }

        // While the top is shown it stays shown when the part above the
        // cards grows or shrinks, as in a scroll view.
        property real previousTopMargin: 0
        onTopMarginChanged: {
            if (contentY <= -previousTopMargin + 0.5)
                contentY = -topMargin
            previousTopMargin = topMargin
        }

        // Above the cards, in the list's top margin: Qt 6.4 never makes a
        // header component of a bound file.
        ColumnLayout {
            id: intro
            parent: cards.contentItem
            x: 16
            y: -height - (cards.count > 0 ? cards.spacing : 0)
            width: cards.width - 32
            spacing: 20

            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                Label {
                    text: view.home.texts.introTitle
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: view.home.texts.introText
                    font.pixelSize: Theme.subheadSize
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            // Made only while shown, so that the first frame lays out no
            // text it does not show; by their URLs, as the cards are.
            Loader {
                active: view.home.showsSharedSpaceWarning
                visible: active
                Layout.fillWidth: true
                Component.onCompleted: setSource("SharedSpaceWarning.qml", { home: view.home })
            }

            Loader {
                active: view.home.showsKeptCopyNotice
                visible: active
                Layout.fillWidth: true
                Component.onCompleted: setSource("KeptCopyNotice.qml", { home: view.home })
            }

            Loader {
                active: view.home.cards.length === 0
                visible: active
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.bottomMargin: 24
                Component.onCompleted: setSource("NoFoldersPanel.qml", { home: view.home })
            }
        }

        delegate: AbstractButton {
            id: cardButton
            required property homeCard modelData
            required property int index

            objectName: "folderCard-" + index
            Accessible.role: Accessible.Button
            Accessible.name: modelData.accessibilityLabel
            Accessible.onPressAction: clicked()
            x: 16
            width: cards.width - 32
            onClicked: view.home.openFolder(index)
            // A card reached by Tab comes into view, and the cards after it
            // are made, so that Tab goes on to them.
            onActiveFocusChanged: if (activeFocus) cards.show(this)
            // Cards made while the list idles get their content, and their
            // heights, a moment later: the focused one stays in view.
            onHeightChanged: if (activeFocus) cards.show(this)
            onYChanged: if (activeFocus) cards.show(this)

            // By its URL: Qt 6.4 cannot make a bound inline
            // component from a Loader in a deferred property.
            contentItem: Loader {
                active: cardButton.index < view.home.cardsInFirstFrame || firstFrame.shown
                opacity: cardButton.down ? 0.7 : 1
                Component.onCompleted: setSource("FolderCardView.qml", { card: cardButton.modelData })
            }
            background: Rectangle {
                radius: 24
                color: "transparent"
                border.width: cardButton.visualFocus ? 2 : 0
                border.color: palette.highlight
            }
        }
    }

    SheetPopup {
        id: editorSheet
        objectName: "editorSheet"
        source: "qrc:/Quillo/FolderEditor/FolderEditorView.qml"
        modelProperty: "editor"
        shown: view.home.folderEditor !== null
        picker: view.home.folderEditor
        // Never closed from outside; the editor asks to be dismissed. Its
        // view answers Escape itself, as its "取消".
        onDismissed: if (view.home.folderEditor) view.home.folderEditor.cancel()
    }

    SheetPopup {
        objectName: "backupsSheet"
        source: "qrc:/Quillo/Backups/BackupsView.qml"
        modelProperty: "backups"
        shown: view.home.backups !== null
        picker: view.home.backups
        onDismissed: if (view.home.backups) view.home.backups.close()
    }
}
