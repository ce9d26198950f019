import QtQuick
import Vorn.UI

// A row of capsule chips over [{value, label}]; the chip whose value equals
// `current` is selected.
Row {
    id: chips
    property var options: []
    property string current
    property bool bordered: true
    signal picked(string value)

    spacing: 6

    Repeater {
        model: chips.options
        delegate: Rectangle {
            id: chip
            required property var modelData
            readonly property bool selected: chips.current === chip.modelData.value
            objectName: chips.objectName + "_" + chip.modelData.value
            width: label.implicitWidth + 20
            height: label.implicitHeight + 10
            radius: height / 2
            color: chip.selected ? C.brand : C.bg
            border.width: chips.bordered ? 0.8 : 0
            border.color: chip.selected ? "transparent" : C.line
            Text {
                id: label
                anchors.centerIn: parent
                text: chip.modelData.label
                font: AppFont.small(11.5)
                color: chip.selected ? "white" : C.ink
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: chips.picked(chip.modelData.value)
            }
        }
    }
}
