import QtQuick
import Vorn.UI

// One symbol of the icon table, drawn with the icon font.
Text {
    property string name
    property real size: 16
    text: Icons.glyph(name)
    font: AppFont.icon(size)
    color: C.sub
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
