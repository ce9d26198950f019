import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// One choice of a set, drawn as a capsule (or, with its own `contentItem` and
// `background`, as a row). It never chooses itself: a click, Space, Return or
// a screen reader's press or toggle emits clicked() and the page decides what
// `chosen` becomes. Screen readers hear a radio button with its title and
// whether it is chosen (a role set on another control is reset to a button
// when a screen reader starts after the page).
RadioButton {
    id: root
    property string title
    property bool chosen: false
    property font textFont: AppFont.medium(12.5)
    property color chosenText: "white"
    property color idleText: C.ink
    property color chosenFill: C.brand
    property color idleFill: C.card
    property real borderWidth: 0.8
    // Marks the kit's controls for the kit's accessibility interface.
    readonly property bool kitControl: true

    text: root.title
    focusPolicy: Qt.StrongFocus
    autoExclusive: false
    checked: root.chosen
    onCheckedChanged: if (root.checked !== root.chosen) root.checked = Qt.binding(() => root.chosen)
    indicator: Item {}
    spacing: 0
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.chosen
    // Qt Quick 6.4 buttons ignore a screen reader's press unless handled.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Accessible.onToggleAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Text {
        objectName: "radioChipLabel"
        text: root.title
        font: root.textFont
        color: root.chosen ? root.chosenText : root.idleText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        objectName: "radioChipFill"
        radius: height / 2
        color: root.chosen ? root.chosenFill : root.idleFill
        border.color: root.chosen ? "transparent" : C.line
        border.width: root.borderWidth
        FocusRing { shown: root.visualFocus }
    }
}
