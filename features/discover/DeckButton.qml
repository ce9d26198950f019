import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A card's stretched action ("跳过", "喜欢"): the title on a flat rounded fill.
CardButton {
    id: root
    property color ink: C.sub

    fill: C.bg
    radius: 9
    padding: 8
    contentItem: Text {
        text: root.title
        font: AppFont.medium(12.5)
        color: root.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
