pragma ComponentBehavior: Bound
import QtQuick
import Vorn.UI

// The transient message capsule; where and how long it shows is its host's business.
Item {
    id: root
    property string message

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 20
    baselineOffset: label.y + label.baselineOffset

    // A soft shadow (black 0.18, about 12 blur, 4 down) built from widening
    // faint capsules: Qt 6.4 has no built-in blur effect.
    Repeater {
        model: 6
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: -spread
            y: 4 - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.18 / 6)
        }
    }
    Rectangle {
        objectName: "capsuleFill"
        anchors.fill: parent
        radius: height / 2
        color: C.alpha(C.hex(0x2B2622), 0.92)
    }
    Text {
        id: label
        objectName: "capsuleLabel"
        anchors.centerIn: parent
        text: root.message
        font: AppFont.body(13)
        color: "white"
        textFormat: Text.PlainText
    }
}
