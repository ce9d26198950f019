pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A row of the kit's radio chips over [{value, label}]; the chip whose value
// equals `current` is chosen. A chip never chooses itself: picked() asks.
// `label` names the choice as a whole ("我是"): a reader hears it as the
// group the chips belong to.
Row {
    id: chips
    property string label
    property var options: []
    property string current
    property bool bordered: true
    signal picked(string value)

    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: chips.label

    Repeater {
        model: chips.options
        delegate: RadioChip {
            id: chip
            required property var modelData
            objectName: chips.objectName + "_" + chip.modelData.value
            title: chip.modelData.label
            chosen: chips.current === chip.modelData.value
            textFont: AppFont.small(11.5)
            idleFill: C.bg
            borderWidth: chips.bordered ? 0.8 : 0
            horizontalPadding: 10
            verticalPadding: 5
            onClicked: chips.picked(chip.modelData.value)
        }
    }
}
