import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The kit's on/off switch, drawn from the palette: a brand track when on, a
// line-coloured one when off, a white knob. Set `text` (or Accessible.name)
// to the title of its row so screen readers name it; toggled() as usual.
Switch {
    id: root
    // Marks the kit's controls for the kit's accessibility interface.
    readonly property bool kitControl: true

    focusPolicy: Qt.StrongFocus
    padding: 0
    spacing: 0
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    Accessible.name: root.text
    Accessible.checkable: true
    Accessible.checked: root.checked
    // A key or a screen reader's press or toggle flips it as a click does.
    function flip() {
        if (!root.enabled)
            return
        root.toggle()
        root.toggled()
    }
    Accessible.onPressAction: root.flip()
    Accessible.onToggleAction: root.flip()
    Keys.onReturnPressed: root.flip()
    Keys.onEnterPressed: root.flip()
    contentItem: Item {}
    indicator: Rectangle {
        objectName: "kitSwitchTrack"
        implicitWidth: 40
        implicitHeight: 22
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        radius: height / 2
        color: root.checked ? C.brand : C.line
        opacity: root.enabled ? 1 : 0.45
        Rectangle {
            objectName: "kitSwitchKnob"
            width: 18
            height: 18
            radius: 9
            y: 2
            x: root.checked ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
        FocusRing { shown: root.visualFocus }
    }
    background: null
}
