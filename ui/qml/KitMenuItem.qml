import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// One entry of a KitMenu: the title in ink, tinted while hovered or focused.
MenuItem {
    id: root
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    font: AppFont.body(13)
    Accessible.name: root.text
    contentItem: Text {
        text: root.text
        font: root.font
        color: C.ink
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 152
        radius: 6
        color: root.highlighted || root.down ? C.alpha(C.brand, 0.08) : "transparent"
        // Inside the row: the menu clips its list of entries.
        FocusRing { shown: root.visualFocus; gap: -4 }
    }
}
