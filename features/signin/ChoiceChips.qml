import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A row of capsule chips over [{value, label}]; the chip whose value equals
// `current` is selected. Each chip takes Tab focus and answers Space and
// Return; screen readers hear a radio button with its label and whether it is
// selected (a role set on another control is reset to a button when a screen
// reader starts after the page). A chip never selects itself.
Row {
    id: chips
    property var options: []
    property string current
    property bool bordered: true
    signal picked(string value)

    spacing: 6

    Repeater {
        model: chips.options
        delegate: RadioButton {
            id: chip
            required property var modelData
            readonly property bool selected: chips.current === chip.modelData.value
            objectName: chips.objectName + "_" + chip.modelData.value
            focusPolicy: Qt.StrongFocus
            autoExclusive: false
            checked: chip.selected
            onCheckedChanged: if (chip.checked !== chip.selected) chip.checked = Qt.binding(() => chip.selected)
            text: chip.modelData.label
            Accessible.onPressAction: if (chip.enabled) chip.clicked()
            Accessible.name: chip.modelData.label
            Accessible.checkable: true
            Accessible.checked: chip.selected
            Keys.onReturnPressed: chips.picked(chip.modelData.value)
            Keys.onEnterPressed: chips.picked(chip.modelData.value)
            onClicked: chips.picked(chip.modelData.value)
            implicitWidth: label.implicitWidth + 20
            implicitHeight: label.implicitHeight + 10
            indicator: Item {}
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
