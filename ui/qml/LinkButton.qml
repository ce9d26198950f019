import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A plain text button: an optional symbol and the title in one colour, no
// fill ("举报", "赞", "回应"). Half opaque while disabled.
KitButton {
    id: root
    property string glyph
    property real glyphSize: 13
    property font textFont: AppFont.small(11.5)
    property color tint: C.sub

    padding: 2
    opacity: enabled ? 1 : 0.5
    contentItem: Row {
        spacing: 5
        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.glyph !== ""
            name: root.glyph
            size: root.glyphSize
            color: root.tint
        }
        Text {
            objectName: "linkLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.title !== ""
            text: root.title
            font: root.textFont
            color: root.tint
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
    }
    background: Rectangle {
        color: "transparent"
        radius: 6
        FocusRing { shown: root.visualFocus }
    }
}
