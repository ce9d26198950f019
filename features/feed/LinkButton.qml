import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A plain-style button: an optional symbol and a text in one colour, no fill.
// Screen readers hear `title` (or `accessibleName` when the text alone says
// too little, such as a bare count).
AbstractButton {
    id: root
    property string title
    property string glyph
    property real glyphSize: 13
    property font textFont: AppFont.body(13)
    property color tint: C.sub
    property string accessibleName: root.title

    focusPolicy: Qt.StrongFocus
    padding: 2
    text: root.title
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    opacity: enabled ? 1 : 0.5

    contentItem: Row {
        spacing: 5
        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.glyph !== ""
            name: root.glyph
            size: root.glyphSize
            color: root.tint
            Accessible.ignored: true
        }
        Text {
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
