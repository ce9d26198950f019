import QtQuick
import QtQuick.Layouts
import Vorn.UI

// The last card of a verification page: its title and one bullet row per rule.
CardBox {
    id: card
    property string title
    property var rules: []
    padding: 14
    Layout.fillWidth: true

    Text {
        text: card.title
        font: AppFont.medium(13)
        color: C.ink
        textFormat: Text.PlainText
        bottomPadding: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Column {
        objectName: "rulesList"
        Layout.fillWidth: true
        Repeater {
            model: card.rules
            delegate: Row {
                id: rule
                required property string modelData
                width: parent.width
                spacing: 6
                bottomPadding: 4
                Text {
                    text: "\u00b7"
                    font: AppFont.body(12)
                    color: C.sub
                    Accessible.ignored: true
                }
                HintLine {
                    objectName: "ruleLine"
                    width: rule.width - 14
                    text: rule.modelData
                }
            }
        }
    }
}
