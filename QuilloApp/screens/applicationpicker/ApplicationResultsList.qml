pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillo.Ui
import Quillo.ApplicationPicker

// Results under optional headings, as adaptive columns at least 92 points
// wide or as one column. Rows are built as they scroll into view, so remote
// artwork is only asked for what is seen.
ListView {
    id: list
    required property applicationResults results
    required property applicationPickerTexts texts
    property bool grid: true
    signal chosen(string bundleIdentifier, int index)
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
    model: results.rows(columns)

    delegate: Column {
        id: row
        required property applicationResultRow modelData
        required property int index
        x: 16
        width: list.contentWidthInside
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
                    required property applicationCell modelData
                    entry: modelData
                    texts: list.texts
                    grid: list.grid
                    width: list.cellWidth
                    onChosen: list.chosen(modelData.bundleIdentifier, row.modelData.first + index)
                    onShowStorePage: url => list.showStorePage(url)
                    // A row the keys reach is scrolled into sight.
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                }
            }
        }
    }
}
