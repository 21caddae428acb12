import QtQuick
import QtQuick.Controls

// An item of a drop-down list drawn as the style draws it, that also tells a
// screen reader which item the keys are on and which one is chosen.
MenuItem {
    required property ComboBox box
    required property int index

    width: ListView.view ? ListView.view.width : implicitWidth
    text: box.textAt(index)
    font.weight: box.currentIndex === index ? Font.DemiBold : Font.Normal
    highlighted: box.highlightedIndex === index
    hoverEnabled: box.hoverEnabled
    Accessible.selectable: true
    Accessible.selected: box.currentIndex === index
    Accessible.focused: highlighted
}
