import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.Home

// One folder on the home screen: its name and subtitle over a small live
// preview of its grid. `card` is one of the home model's cards. The whole
// card is the button around it; the preview takes no input.
Control {
    id: cardView
    required property homeCard card

    readonly property bool dark: Theme.isDark(palette.window)

    padding: 16
    background: Rectangle {
        radius: 24
        color: Qt.rgba(palette.base.r, palette.base.g, palette.base.b, 0.72)
        border.width: 1
        border.color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.06)
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Label {
                    objectName: "cardName"
                    text: cardView.card.name
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cardSubtitle"
                    text: cardView.card.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption1Size
                    color: palette.placeholderText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Symbol {
                name: "chevron.right"
                pointSize: 12
                font.weight: Font.DemiBold
                color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.3)
            }
        }

        PaintedContent {
            objectName: "cardPreview"
            readonly property real side: Math.min(158, cardView.availableWidth)
            content: cardView.card.preview
            dark: cardView.dark
            enabled: false
            Accessible.ignored: true
            Layout.preferredWidth: side
            Layout.preferredHeight: side
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
