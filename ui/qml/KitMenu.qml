import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A context menu drawn from the palette (a card with a hairline, ink rows, a
// brand tint under the row in use) instead of the style's white box with its
// black border. Its entries are KitMenuItem.
//
//   KitMenu { KitMenuItem { text: "举报该动态"; onTriggered: … } }
Menu {
    id: root
    padding: 4
    background: Rectangle {
        objectName: "kitMenuBackground"
        implicitWidth: 160
        color: C.card
        radius: 8
        border.width: 0.8
        border.color: C.line
    }
}
