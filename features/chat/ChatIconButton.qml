import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// An icon-only button of the conversation header (30 × 30), named by its
// tooltip; dimmed while disabled.
Button {
    id: root
    property string glyph
    property string tip

    width: 30
    height: 30
    padding: 0
    text: tip
    Accessible.name: tip
    Accessible.onPressAction: if (enabled) clicked()
    KitToolTip { text: parent.tip; visible: parent.hovered }
    Keys.onReturnPressed: clicked()
    contentItem: IconGlyph {
        name: root.glyph
        size: 14
        color: C.ink
        opacity: root.enabled ? 1 : 0.4
    }
    background: Rectangle {
        color: "transparent"
        radius: 6
        FocusRing { shown: root.visualFocus }
    }
}
