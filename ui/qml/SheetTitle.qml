import QtQuick
import Vorn.UI

// The title of a sheet page, at the top beside its "关闭": drawn in the
// title face and read as a heading, so a reader can jump to where a sheet
// begins. SubPage uses it; pages that draw their own frame use it too.
Text {
    property real size: 17

    font: AppFont.title(size)
    color: C.ink
    textFormat: Text.PlainText
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
