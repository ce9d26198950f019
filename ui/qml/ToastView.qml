pragma ComponentBehavior: Bound
import QtQuick
import Vorn.UI

// The transient message capsule; where and how long it shows is its host's
// business. With `maxWidth` set, a long message wraps inside it instead of
// running past it; a one-line message is a capsule, a longer one a rounded box.
Item {
    id: root
    property string message
    // 0 for no limit.
    property real maxWidth: 0
    readonly property real corner: label.lineCount > 1 ? 16 : height / 2

    // Announced by screen readers as it appears, not only found in the tree.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.message

    implicitWidth: label.width + 32
    implicitHeight: label.height + 20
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
            radius: root.corner + spread
            color: Qt.rgba(0, 0, 0, 0.18 / 6)
        }
    }
    Rectangle {
        objectName: "capsuleFill"
        anchors.fill: parent
        radius: root.corner
        color: C.alpha(C.hex(0x2B2622), 0.92)
    }
    Text {
        id: label
        objectName: "capsuleLabel"
        anchors.centerIn: parent
        width: root.maxWidth > 32 ? Math.min(implicitWidth, root.maxWidth - 32) : implicitWidth
        text: root.message
        font: AppFont.body(13)
        color: "white"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: lineCount > 1 ? Text.AlignLeft : Text.AlignHCenter
        // The capsule itself says it.
        Accessible.ignored: true
    }
}
