import QtQuick
import Quillo.Ui
import Quillo.Home
import Quillo.Root

// The window's root: ContentView, the real view, made once a plain stand-in
// of its first frame is on screen, so that the first frame waits for no Qt
// Quick Controls; made at once in any state the stand-in does not draw.
Item {
    id: start
    required property ContentModel content
    required property HomeModel home

    // The real view, once made.
    readonly property QtObject view: real.item
    // What the stand-in draws exactly: the folders tab with its cards, the
    // shared-space warning or not, no notice and nothing over them.
    readonly property bool standInDraws: home.cards.length > 0 && !home.showsKeptCopyNotice
                                         && home.folderEditor === null && home.backups === null
                                         && content.currentTab === ContentModel.FoldersTab
                                         && !content.showsFolderEditor && !content.showsMissingFolder
                                         && !content.shortcutLinkPrompt.shown

    function makeView() {
        if (real.status === Loader.Null)
            real.setSource("ContentView.qml", { content: start.content, home: start.home })
    }
    onStandInDrawsChanged: if (!standInDraws) makeView()
    Component.onCompleted: {
        if (!standInDraws)
            makeView()
        else
            standIn.setSource("HomeFirstFrame.qml", { content: start.content, home: start.home })
    }

    FirstFrame {
        window: start.Window.window
        onShownChanged: start.makeView()
    }

    Loader {
        id: real
        anchors.fill: parent
        focus: true
    }

    Loader {
        id: standIn
        anchors.fill: parent
        active: start.standInDraws && real.status !== Loader.Ready
        enabled: false
    }
}
