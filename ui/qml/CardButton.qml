import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A card-sized click target: a person's card, a picture cell, a notice. The
// caller draws its content (`contentItem`) and names it (`title` or
// `accessibleName`); the kit draws the brand ring and, with `fill`, the card.
KitButton {
    id: root
    property color fill: "transparent"
    property real radius: 12

    padding: 0
    background: Rectangle {
        objectName: "cardButtonFill"
        color: root.fill
        radius: root.radius
        FocusRing { shown: root.visualFocus }
    }
}
