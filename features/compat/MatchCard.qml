import QtQuick
import QtQuick.Layouts
import Vorn.UI

// One suggested person on the compatibility profile: picture, name and score,
// the facts line and the closing sentence. `match` is a row of
// CompatProfileState.matches.
CardBox {
    id: card
    property var match: ({})
    objectName: "matchCard"
    padding: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Avatar {
            objectName: "matchAvatar"
            Layout.alignment: Qt.AlignTop
            url: card.match.avatar || ""
            size: 44
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 5
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                CompatText {
                    objectName: "matchName"
                    Layout.fillWidth: false
                    text: card.match.nickname || ""
                    font: AppFont.medium(14)
                    wrapMode: Text.NoWrap
                }
                Pill {
                    objectName: "matchScore"
                    text: card.match.scoreText || ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item { Layout.fillWidth: true }
            }
            MetaRow {
                objectName: "matchMeta"
                Layout.fillWidth: true
                items: card.match.meta || []
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            CompatText {
                objectName: "matchClosing"
                text: card.match.closing || ""
                font: AppFont.small(11.5)
                color: card.match.good ? C.brand : C.sub
            }
        }
    }
}
