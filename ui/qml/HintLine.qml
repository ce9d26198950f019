import QtQuick
import QtQuick.Layouts
import Vorn.UI

// A short hint or error line across the full width; long texts wrap.
Text {
    property real size: 12
    Layout.fillWidth: true
    font: AppFont.small(size)
    color: C.sub
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    // Notes and rules are read out like any other text on the page.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
