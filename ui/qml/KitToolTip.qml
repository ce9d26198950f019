import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The hover hint of a button, drawn from the palette (a card with a hairline,
// ink text) instead of the style's own box:
//
//   KitToolTip { text: root.tip; visible: root.hovered }
ToolTip {
    id: root
    objectName: "kitToolTip"
    delay: 500
    leftPadding: 9
    rightPadding: 9
    topPadding: 5
    bottomPadding: 5
    font: AppFont.small(12)
    contentItem: Text {
        text: root.text
        font: root.font
        color: C.ink
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        color: C.card
        radius: 7
        border.width: 0.8
        border.color: C.line
    }
}
