import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A selectable capsule. It does not toggle itself: a click (or Space or
// Return with the focus on it) emits clicked() and the page decides what `on`
// becomes. Screen readers hear a check box with its title and whether it is
// selected; a CheckBox, as a role set on another control is reset to a button
// when a screen reader starts after the page.
CheckBox {
    id: root
    property bool on: false
    property real textSize: 12
    // Marks the kit's controls for the kit's accessibility interface.
    readonly property bool kitControl: true

    focusPolicy: Qt.StrongFocus
    checked: root.on
    // A press keeps the state; the page's `on` decides.
    nextCheckState: function() { return root.checkState }
    indicator: Item {}
    spacing: 0
    Accessible.name: root.text
    Accessible.checkable: true
    Accessible.checked: root.on
    // Qt Quick 6.4 buttons ignore a screen reader's press unless handled.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Accessible.onToggleAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()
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
