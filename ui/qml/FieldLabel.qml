import QtQuick
import Vorn.UI

// The caption above a form field.
Text {
    font: AppFont.small(11.5)
    color: C.sub
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
