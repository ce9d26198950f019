import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A capsule with a one-line title: `textColor` on `fill`, an optional hairline
// border. GhostButton is its tinted preset.
KitButton {
    id: root
    property color textColor: C.brand
    property color fill: C.brandSoft
    property real textSize: 12
    property bool medium: true
    property real borderWidth: 0
    property color borderColor: C.line

    horizontalPadding: 12
    verticalPadding: 6
    contentItem: Text {
        objectName: "capsuleLabel"
        text: root.title
        font: root.medium ? AppFont.medium(root.textSize) : AppFont.small(root.textSize)
        color: root.textColor
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        objectName: "capsuleFill"
        radius: height / 2
        color: root.fill
        border.width: root.borderWidth
        border.color: root.borderColor
        FocusRing { shown: root.visualFocus }
    }
}
