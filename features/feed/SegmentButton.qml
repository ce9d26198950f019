import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// One segment of the feed's switch: a capsule, filled while chosen. Screen
// readers hear a radio button (a role set on another control is reset to a
// button when a screen reader starts after the page); it never chooses itself.
RadioButton {
    id: root
    property string title
    property bool chosen: false

    focusPolicy: Qt.StrongFocus
    text: root.title
    autoExclusive: false
    checked: root.chosen
    onCheckedChanged: if (root.checked !== root.chosen) root.checked = Qt.binding(() => root.chosen)
    indicator: Item {}
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    Accessible.onPressAction: if (root.enabled) root.clicked()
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
