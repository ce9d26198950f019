import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The secondary capsule button, tinted; never disabled by itself. Space and
// Return press it when it has the focus.
CapsuleButton {
    property color tint: C.brand

    textColor: tint
    fill: C.alpha(tint, 0.1)
    textSize: 12.5
}
