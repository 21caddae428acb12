pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillo.Ui

// Results under optional headings, as adaptive columns at least 92 points
// wide or as one column. Rows are built as they scroll into view, so remote
// artwork is only asked for what is seen.
ListView {
    id: results
    required property var sections // [{ title, entries }]; an empty title shows no heading
    property bool grid: true
    signal chosen(var entry, int index)
    signal showStorePage(string url)

    readonly property real contentWidthInside: width - 32
    readonly property int columns: grid ? Math.max(1, Math.floor((contentWidthInside + 8) / (92 + 8))) : 1
    readonly property real cellWidth: (contentWidthInside - (columns - 1) * 8) / columns

    // From the top, its top margin included (positionViewAtBeginning
    // leaves the margin above the view).
    function showFromTop() {
        positionViewAtBeginning()
        contentY = originY - topMargin
    }
    // The keyboard on the first result, shown from the top.
    function focusFirst() {
        showFromTop()
        const first = itemAtIndex(0)
        const cell = first ? first.nextItemInFocusChain(true) : null
        if (cell)
            cell.forceActiveFocus(Qt.TabFocusReason)
    }

    clip: true
    spacing: 8
    topMargin: 16
    bottomMargin: 16
    reuseItems: true
    model: {
        const rows = []
        for (let s = 0; s < sections.length; ++s) {
            const section = sections[s]
            for (let start = 0; start < section.entries.length; start += columns)
                rows.push({
                    title: start === 0 ? section.title : "",
                    gap: start === 0 && s > 0 ? 12 : 0,
                    first: start,
                    entries: section.entries.slice(start, start + columns)
                })
        }
        return rows
    }

    delegate: Column {
        id: row
        required property var modelData
        required property int index
        x: 16
        width: results.contentWidthInside
        topPadding: modelData.gap
        spacing: 8
        HeadingLabel {
            visible: row.modelData.title.length > 0
            text: row.modelData.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: Theme.bodySize
        }
        Row {
            spacing: 8
            Repeater {
                model: row.modelData.entries
                ApplicationResultCell {
                    required property int index
                    required property var modelData
                    entry: modelData
                    grid: results.grid
                    width: results.cellWidth
                    onChosen: results.chosen(modelData, row.modelData.first + index)
                    onShowStorePage: url => results.showStorePage(url)
                    // A row the keys reach is scrolled into sight.
                    onActiveFocusChanged: if (activeFocus) results.positionViewAtIndex(row.index, ListView.Contain)
                }
            }
        }
    }
}
