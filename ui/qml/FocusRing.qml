import QtQuick
import Vorn.UI

// The brand-coloured ring around the control that has the keyboard focus.
// Put it inside a control's background and bind `shown` to the control's
// `visualFocus` (focus from Tab or a key, not from a click).
Rectangle {
    property bool shown: false
    property real gap: 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -gap - border.width
    visible: shown
    color: "transparent"
    border.color: C.brand
    border.width: 2
    // Rounded like the rectangle it surrounds; around a plain item, gently rounded.
    radius: (parent as Rectangle) ? (parent as Rectangle).radius + gap + border.width : 4
}
