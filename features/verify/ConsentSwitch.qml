import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The consent toggle of a verification form: a switch whose label wraps.
Switch {
    id: root
    padding: 0
    spacing: 8
    palette.dark: C.brand
    palette.midlight: C.line
    palette.light: C.card
    font: AppFont.body(12)
    Accessible.name: text
    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        text: root.text
        font: root.font
        color: C.ink
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
