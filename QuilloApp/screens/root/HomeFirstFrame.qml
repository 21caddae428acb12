pragma ComponentBehavior: Bound
import QtQuick
import Quillo.Ui
import Quillo.Home
import Quillo.Root

// The home screen's first frame in plain Qt Quick items, drawn while the
// real view (Qt Quick Controls) is made behind it: the tool bar, the words
// above the cards, the first cards and the tab bar, placed and coloured as
// the Fusion controls of ContentView, HomeView and FolderCardView place and
// colour them. It takes no input and is never read out; the window shows it
// only in the states it draws exactly (see StartView's "standInDraws"), and
// a test compares the two pictures.
Item {
    id: standIn
    required property ContentModel content
    required property HomeModel home

    readonly property int tabBarHeight: 52
    readonly property int toolBarHeight: 44

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    // HomeView's list: the intro and the first cards, clipped to the list.
    Item {
        id: list
        y: standIn.toolBarHeight
        width: parent.width
        height: parent.height - standIn.toolBarHeight - standIn.tabBarHeight
        clip: true

        Column {
            id: intro
            x: 16
            y: 16
            width: list.width - 32
            spacing: 20

            Column {
                spacing: 6
                width: parent.width
                Text {
                    text: standIn.home.texts.introTitle
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.DemiBold
                    color: palette.windowText
                    wrapMode: Text.Wrap
                    width: parent.width
                    Accessible.ignored: true
                }
                Text {
                    text: standIn.home.texts.introText
                    font.pixelSize: Theme.subheadSize
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    width: parent.width
                    Accessible.ignored: true
                }
            }

            SharedSpaceWarningFrame {
                visible: standIn.home.showsSharedSpaceWarning
                width: parent.width
                home: standIn.home
            }
        }

        Column {
            y: intro.y + intro.height + 20
            x: 16
            width: list.width - 32
            spacing: 20
            Repeater {
                model: Math.min(standIn.home.cards.length, standIn.home.cardsInFirstFrame)
                delegate: FolderCardFrame {
                    required property int index
                    card: standIn.home.cards[index]
                    width: parent.width
                }
            }
        }
    }

    // HomeView's tool bar: Fusion's gradient and shade lines, the title and
    // the two tool buttons' symbols.
    Rectangle {
        id: toolBar
        width: parent.width
        height: standIn.toolBarHeight
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.lighter(toolBar.palette.window, 1.04)
            }
            GradientStop {
                position: 1
                color: toolBar.palette.window
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 90 / 255)
        }
        Rectangle {
            y: parent.height - height
            width: parent.width
            height: 1
            color: Qt.rgba(0, 0, 0, 60 / 255)
        }
        // The tool bar's content: six pixels in, one above the bottom.
        Item {
            x: 6
            width: parent.width - 12
            height: parent.height - 1
            Text {
                text: standIn.home.texts.title
                font.pixelSize: Theme.bodySize
                font.bold: true
                color: palette.windowText
                anchors.centerIn: parent
                Accessible.ignored: true
            }
            ToolSymbolFrame {
                symbol: "clock.arrow.circlepath"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }
            ToolSymbolFrame {
                symbol: "plus"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // ContentView's tab bar: Fusion's spacing of -1 between equal tabs, the
    // chosen one drawn last.
    Rectangle {
        id: tabBar
        y: parent.height - height
        width: parent.width
        height: standIn.tabBarHeight
        color: palette.window
        Rectangle {
            width: parent.width
            height: 1
            color: palette.mid
            opacity: 0.4
        }
        Repeater {
            model: standIn.content.tabs
            delegate: Item {
                id: tab
                required property contentTab modelData
                required property int index
                readonly property bool checked: index === standIn.content.currentTab
                readonly property color tint: checked ? palette.highlight : palette.placeholderText
                readonly property real tabWidth: (tabBar.width + 1) / standIn.content.tabs.length
                x: index * (tabWidth - 1)
                z: checked ? 1 : 0
                width: tabWidth
                height: tabBar.height
                Column {
                    x: 4
                    y: 2
                    width: parent.width - 8
                    height: parent.height - 4
                    spacing: 2
                    topPadding: 4
                    Symbol {
                        name: tab.modelData.symbol
                        pointSize: 24
                        color: tab.tint
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Text {
                        text: tab.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption2Size
                        color: tab.tint
                        anchors.horizontalCenter: parent.horizontalCenter
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
