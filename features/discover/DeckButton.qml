import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A card's stretched action ("跳过", "喜欢"): text on a flat rounded fill.
Button {
    id: root
    property color fill: C.bg
    property color ink: C.sub

    topPadding: 8
    bottomPadding: 8
    leftPadding: 8
    rightPadding: 8
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    contentItem: Text {
        text: root.text
        font: AppFont.medium(12.5)
        color: root.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 9
        color: root.fill
        FocusRing { shown: root.visualFocus }
    }
}
