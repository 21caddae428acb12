pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.Help

// The help page: fixed sections of text in a grouped list, no controls.
Page {
    id: view
    // The window says it; an unnamed page would be read before each control.
    Accessible.ignored: true
    background: Rectangle { color: palette.window }
    // The page takes the keyboard to scroll.
    focus: true

    header: ToolBar {
        implicitHeight: 44
        Label {
            text: HelpPage.texts.title
            font.pixelSize: Theme.bodySize
            font.bold: true
            anchors.centerIn: parent
        }
    }

    ScrollView {
        id: scroll
        objectName: "helpScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        // As wide as it is given: its content follows its width, not the
        // other way round.
        implicitWidth: 0
        clip: true

        // The page reads with the keyboard: arrows by a line, Page Up and
        // Page Down by a screen, Home and End to either end.
        focus: true
        activeFocusOnTab: true
        readonly property Flickable flickable: contentItem as Flickable
        function scrollTo(y) {
            flickable.contentY = Math.max(0, Math.min(y, flickable.contentHeight - flickable.height))
        }
        Keys.onPressed: event => {
            const line = 40
            const page = Math.max(line, flickable.height - line)
            const y = flickable.contentY
            const moves = {
                [Qt.Key_Down]: y + line, [Qt.Key_Up]: y - line,
                [Qt.Key_PageDown]: y + page, [Qt.Key_PageUp]: y - page,
                [Qt.Key_Home]: 0, [Qt.Key_End]: flickable.contentHeight
            }
            if (moves[event.key] === undefined)
                return
            scrollTo(moves[event.key])
            event.accepted = true
        }

        // The wrapped texts take the width they are given; an item between
        // keeps their natural width out of the page's own.
        Item {
            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 12

            ColumnLayout {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 12
                spacing: 0

                Repeater {
                    model: HelpPage.sections
                    delegate: FormSection {
                        id: section
                        required property helpSection modelData
                        header: modelData.header

                        Repeater {
                            model: section.modelData.paragraphs
                            delegate: ColumnLayout {
                                id: row
                                required property helpParagraph modelData
                                required property int index
                                spacing: 0
                                Layout.fillWidth: true

                                FormDivider { visible: row.index > 0 }
                                Label {
                                    text: row.modelData.text
                                    textFormat: Text.PlainText
                                    font.pixelSize: row.modelData.footnote ? Theme.footnoteSize : Theme.bodySize
                                    color: row.modelData.footnote ? palette.placeholderText : palette.windowText
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16
                                    Layout.rightMargin: 16
                                    Layout.topMargin: 11
                                    Layout.bottomMargin: 11
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
