import QtQuick
import Vorn.UI

// A line of page text, plain as the service sent it, read out by screen readers.
Text {
    textFormat: Text.PlainText
    color: C.sub
    font: AppFont.small(12)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
