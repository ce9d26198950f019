import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A selectable capsule. It does not toggle itself: a click emits clicked()
// and the page decides what `on` becomes.
AbstractButton {
    id: root
    property bool on: false

    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    contentItem: Text {
        text: root.text
        font: AppFont.small(12)
        color: root.on ? "white" : C.ink
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "chipBackground"
        radius: height / 2
        color: root.on ? C.brand : C.bg
        border.color: root.on ? "transparent" : C.line
        border.width: 0.8
    }
}
