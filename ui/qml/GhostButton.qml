import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The secondary capsule button, tinted; never disabled by itself. Space and
// Return press it when it has the focus.
Button {
    id: root
    property string title
    property color tint: C.brand

    text: title
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
    // Qt Quick 6.4 buttons ignore a screen reader's press unless handled.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    contentItem: Text {
        objectName: "capsuleLabel"
        text: root.title
        font: AppFont.medium(12.5)
        color: root.tint
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        objectName: "capsuleFill"
        radius: height / 2
        color: C.alpha(root.tint, 0.1)
        FocusRing { shown: root.visualFocus }
    }
}
