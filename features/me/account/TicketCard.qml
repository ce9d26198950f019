pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI

// One feedback ticket: number and status, "[category] content", the replies,
// and its follow-up editor or the button that opens it.
CardBox {
    id: card
    property var ticket: ({})
    property var state_
    objectName: "ticketCard"
    FocusItem.key: card.ticket.id ?? null
    padding: 14

    ColumnLayout {
        spacing: 7
        Layout.fillWidth: true
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                text: card.ticket.no ?? ""
                font: AppFont.small(11)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            Pill { objectName: "ticketStatus"; text: card.ticket.status ?? "" }
        }
        Text {
            objectName: "ticketText"
            text: card.ticket.text ?? ""
            font: AppFont.small(12.5)
            color: C.ink
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Column {
            id: replies
            spacing: 7
            Layout.fillWidth: true
            Repeater {
                model: card.ticket.replies ?? []
                delegate: Rectangle {
                    id: bubble
                    required property var modelData
                    // Not the parent's: a reload unparents the old replies
                    // before it drops them.
                    width: replies.width
                    implicitHeight: line.implicitHeight + 16
                    radius: 8
                    color: bubble.modelData.staff ? C.brandSoft : C.bg
                    RowLayout {
                        id: line
                        x: 8
                        y: 8
                        width: parent.width - 16
                        spacing: 6
                        Text {
                            text: bubble.modelData.label
                            font: AppFont.small(11)
                            color: bubble.modelData.staff ? C.brand : C.sub
                            Layout.alignment: Qt.AlignTop
                            Accessible.ignored: true
                        }
                        Text {
                            objectName: "ticketReply"
                            text: bubble.modelData.body
                            font: AppFont.small(11.5)
                            color: C.ink
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: bubble.modelData.label + text
                        }
                    }
                }
            }
        }
        ColumnLayout {
            visible: card.ticket.editing === true
            spacing: 7
            Layout.fillWidth: true
            EditField {
                objectName: "ticketReplyField"
                label: "补充说明"
                limit: 500
                text: card.state_ ? card.state_.replyText : ""
                placeholder: "补充说明"
                onEdited: t => card.state_.replyText = t
            }
            Row {
                spacing: 8
                BrandButton {
                    objectName: "ticketReplySend"
                    width: 120
                    title: card.state_ ? card.state_.replyTitle : ""
                    onClicked: card.state_.replyQml(card.ticket.id)
                }
                GhostButton {
                    objectName: "ticketReplyCancel"
                    title: "取消"
                    FocusItem.returnsFocus: true
                    onClicked: card.state_.cancelReply()
                }
            }
        }
        RowLayout {
            visible: card.ticket.editing !== true
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            GhostButton {
                objectName: "ticketReplyOpen"
                title: "追问"
                onClicked: card.state_.openReply(card.ticket.id)
            }
        }
    }
}
