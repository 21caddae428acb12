import QtQuick

// Results as adaptive columns at least 92 points wide, or as one column.
Flow {
    id: results
    required property var entries
    property bool grid: true
    signal chosen(int index, var entry)
    signal showStorePage(string url)

    readonly property int columns: grid ? Math.max(1, Math.floor((width + 8) / (92 + 8))) : 1
    readonly property real cellWidth: (width - (columns - 1) * 8) / columns
    spacing: 8

    Repeater {
        model: results.entries
        ApplicationResultCell {
            required property int index
            required property var modelData
            entry: modelData
            grid: results.grid
            width: results.cellWidth
            onChosen: results.chosen(index, modelData)
            onShowStorePage: url => results.showStorePage(url)
        }
    }
}
