import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// An icon-only button, named by its tooltip `tip`; the symbol dims while
// disabled.
KitButton {
    id: root
    property string glyph
    property string tip
    property real glyphSize: 14
    property color tint: C.ink

    title: root.tip
    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    KitToolTip { text: root.tip; visible: root.hovered && root.tip !== "" }
    contentItem: IconGlyph {
        name: root.glyph
        size: root.glyphSize
        color: root.tint
        opacity: root.enabled ? 1 : 0.4
    }
    background: Rectangle {
        color: "transparent"
        radius: 6
        FocusRing { shown: root.visualFocus }
    }
}
