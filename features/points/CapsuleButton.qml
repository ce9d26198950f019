import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The plain capsule button of a gift card: its own text and fill colours,
// the kit's focus ring while it has keyboard focus.
Button {
    id: root
    property color textColor: C.brand
    property color fill: C.brandSoft
    property real textSize: 12
    property real vertical: 6

    leftPadding: 12
    rightPadding: 12
    topPadding: vertical
    bottomPadding: vertical
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    contentItem: Text {
        objectName: "capsuleLabel"
        Accessible.ignored: true
        text: root.text
        font: AppFont.medium(root.textSize)
        color: root.textColor
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "capsuleFill"
        radius: height / 2
        color: root.fill
        FocusRing { shown: root.visualFocus }
    }
}
