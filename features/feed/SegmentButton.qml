import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// One segment of the feed's switch: a capsule, filled while chosen.
AbstractButton {
    id: root
    property string title
    property bool chosen: false

    focusPolicy: Qt.StrongFocus
    text: root.title
    checkable: false
    checked: root.chosen
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.chosen
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Text {
        text: root.title
        font: AppFont.medium(12.5)
        color: root.chosen ? "white" : C.ink
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        radius: height / 2
        color: root.chosen ? C.brand : C.card
        border.color: root.chosen ? "transparent" : C.line
        border.width: 0.8
        FocusRing { shown: root.visualFocus }
    }
}
