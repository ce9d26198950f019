import QtQuick
import Vorn.UI

// A small tinted capsule tag.
Item {
    id: root
    property string text
    property color color: C.brand

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    baselineOffset: label.y + label.baselineOffset
    // One node for the tag, read once: the label inside stays out of the tree.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    Rectangle {
        objectName: "capsuleFill"
        anchors.fill: parent
        radius: height / 2
        color: C.alpha(root.color, 0.12)
    }
    Text {
        id: label
        objectName: "capsuleLabel"
        anchors.centerIn: parent
        text: root.text
        font: AppFont.small(11)
        color: root.color
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
