import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The base of every kit push button: named by its `title` (or `accessibleName`
// when the title alone says too little, e.g. a bare count or an icon), pressed
// by a click, Space, Return/Enter or a screen reader's press, and never while
// disabled. The kinds (CapsuleButton, LinkButton, RowButton, IconButton,
// CardButton, GhostButton, BrandButton's control) only draw. Screen readers
// also hear it disabled: the kit's accessibility interface reads `enabled`.
Button {
    id: root
    property string title
    property string accessibleName: root.title
    // Marks the kit's controls for the kit's accessibility interface.
    readonly property bool kitControl: true

    text: root.title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    // Qt Quick 6.4 buttons ignore a screen reader's press unless handled.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()
    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
    // The kinds draw their own background, each with this ring.
    background: Rectangle {
        color: "transparent"
        radius: 6
        FocusRing { shown: root.visualFocus }
    }
}
