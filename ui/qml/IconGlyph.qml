import QtQuick
import Vorn.UI

// One symbol of the icon table, drawn with the icon font. A screen reader
// hears it only when it says something the texts around it don't ("已认证"):
// otherwise it would read the font's internal glyph name.
Text {
    property string name
    property real size: 16
    // What a screen reader says for the symbol; empty keeps it silent.
    property string spoken
    text: Icons.glyph(name)
    font: AppFont.icon(size)
    color: C.sub
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: spoken
    Accessible.ignored: spoken === ""
}
