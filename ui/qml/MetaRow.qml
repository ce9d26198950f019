import QtQuick
import Vorn.UI

// One grey line of short facts: the non-empty items joined by " · ".
Text {
    property var items: []
    property real size: 11.5
    text: KitText.metaLine(items)
    font: AppFont.small(size)
    color: C.sub
    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    // Read out whole, as the line it is, wherever it is used.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
