import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A row of capsule chips over [{value, label}]; the chip whose value equals
// `current` is selected. Each chip takes Tab focus and answers Space and
// Return; screen readers hear its label and whether it is selected.
Row {
    id: chips
    property var options: []
    property string current
    property bool bordered: true
    signal picked(string value)

    spacing: 6

    Repeater {
        model: chips.options
        delegate: AbstractButton {
            id: chip
            required property var modelData
            readonly property bool selected: chips.current === chip.modelData.value
            objectName: chips.objectName + "_" + chip.modelData.value
            focusPolicy: Qt.StrongFocus
            checked: chip.selected
            text: chip.modelData.label
            Accessible.role: Accessible.RadioButton
            Accessible.name: chip.modelData.label
            Accessible.checkable: true
            Accessible.checked: chip.selected
            Keys.onReturnPressed: chips.picked(chip.modelData.value)
            Keys.onEnterPressed: chips.picked(chip.modelData.value)
            onClicked: chips.picked(chip.modelData.value)
            implicitWidth: label.implicitWidth + 20
            implicitHeight: label.implicitHeight + 10
            contentItem: Item {}
            background: Rectangle {
                radius: height / 2
                color: chip.selected ? C.brand : C.bg
                border.width: chips.bordered ? 0.8 : 0
                border.color: chip.selected ? "transparent" : C.line
                FocusRing { shown: chip.visualFocus }
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: chip.modelData.label
                    font: AppFont.small(11.5)
                    color: chip.selected ? "white" : C.ink
                    Accessible.ignored: true
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
