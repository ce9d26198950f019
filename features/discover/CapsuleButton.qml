import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A small capsule button of the likes pages. `filled`: white text on the brand
// colour (at 0.4 while disabled); otherwise `ink` text on the page colour with
// a hairline border. `medium` uses the medium weight.
Button {
    id: root
    property bool filled: false
    property bool medium: false
    property color ink: C.sub

    leftPadding: filled && medium ? 12 : 10
    rightPadding: leftPadding
    topPadding: 5
    bottomPadding: 5
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: Text {
        text: root.text
        font: root.medium ? AppFont.medium(11.5) : AppFont.small(11.5)
        color: root.filled ? "white" : root.ink
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: root.filled ? C.alpha(C.brand, root.enabled ? 1 : 0.4) : C.bg
        border.width: root.filled ? 0 : 0.8
        border.color: C.line
        FocusRing { shown: root.visualFocus }
    }
}
