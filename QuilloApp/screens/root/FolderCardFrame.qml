import QtQuick
import Quillo.Ui
import Quillo.Home

// FolderCardView at rest in plain items: the same background, texts,
// chevron and preview in the same places.
Rectangle {
    id: cardFrame
    required property homeCard card

    readonly property real available: width - 32

    implicitHeight: content.height + 32
    radius: 24
    color: Qt.rgba(palette.base.r, palette.base.g, palette.base.b, 0.72)
    border.width: 1
    border.color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.06)

    Item {
        id: content
        x: 16
        y: 16
        width: cardFrame.available
        height: row.height + 12 + preview.height

        // A row layout centres both on the taller.
        Item {
            id: row
            width: parent.width
            height: Math.max(texts.height, chevron.implicitHeight)
            Column {
                id: texts
                y: (row.height - height) / 2
                width: row.width - 8 - chevron.implicitWidth
                spacing: 3
                Text {
                    text: cardFrame.card.name
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: palette.windowText
                    elide: Text.ElideRight
                    width: parent.width
                    Accessible.ignored: true
                }
                Text {
                    text: cardFrame.card.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption1Size
                    color: palette.placeholderText
                    elide: Text.ElideRight
                    width: parent.width
                    Accessible.ignored: true
                }
            }
            Symbol {
                id: chevron
                x: row.width - implicitWidth
                y: (row.height - implicitHeight) / 2
                name: "chevron.right"
                pointSize: 12
                font.weight: Font.DemiBold
                color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.3)
            }
        }

        PaintedContent {
            id: preview
            readonly property real side: Math.min(158, cardFrame.available)
            x: (parent.width - side) / 2
            y: row.height + 12
            width: side
            height: side
            content: cardFrame.card.preview
            dark: Theme.isDark(palette.window)
            enabled: false
            Accessible.ignored: true
        }
    }
}
