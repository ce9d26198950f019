import QtQuick
import QtQuick.Layouts
import Vorn.UI

// A line of page text, plain as the service sent it, wrapping when long and
// read out by screen readers. `lineSpacing` adds room between wrapped lines.
Text {
    id: root
    property real lineSpacing: 0

    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: C.ink
    font: AppFont.body(12.5)
    lineHeightMode: lineSpacing > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: lineSpacing > 0 ? metrics.height + lineSpacing : 1.0
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FontMetrics {
        id: metrics
        font: root.font
    }
}
