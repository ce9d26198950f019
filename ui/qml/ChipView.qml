import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A selectable capsule. It does not toggle itself: a click (or Space or
// Return with the focus on it) emits clicked() and the page decides what `on`
// becomes. Screen readers hear its title and whether it is selected.
AbstractButton {
    id: root
    property bool on: false
    property real textSize: 12

    focusPolicy: Qt.StrongFocus
    checked: root.on
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.text
    Accessible.checkable: true
    Accessible.checked: root.on
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    contentItem: Text {
        text: root.text
        font: AppFont.small(root.textSize)
        color: root.on ? "white" : C.ink
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        objectName: "chipBackground"
        radius: height / 2
        color: root.on ? C.brand : C.bg
        border.color: root.on ? "transparent" : C.line
        border.width: 0.8
        FocusRing { shown: root.visualFocus }
    }
}
