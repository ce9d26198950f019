import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A plain text button ("举报", "拉黑"): the title in a small font and a tint,
// a brand ring while it has keyboard focus.
Button {
    id: root
    property color tint: C.sub
    property real size: 11.5

    flat: true
    leftPadding: 4
    rightPadding: 4
    topPadding: 3
    bottomPadding: 3
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: Text {
        text: root.text
        font: AppFont.small(root.size)
        color: root.tint
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: "transparent"
        radius: 6
        FocusRing { shown: root.visualFocus }
    }
}
