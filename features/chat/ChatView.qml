import QtQuick
import Vorn.UI

// One conversation; for now its header with the way back.
Rectangle {
    id: page
    objectName: "ChatView"
    property int tid: 0
    property string title: ""
    signal back()

    color: C.bg

    Row {
        id: header
        x: 16
        y: 14
        spacing: 12

        Item {
            objectName: "chatBackButton"
            width: backRow.implicitWidth
            height: backRow.implicitHeight
            Row {
                id: backRow
                spacing: 2
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Icons.glyph("chevron.left")
                    font: AppFont.icon(14)
                    color: C.brand
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "返回消息"
                    font: AppFont.body(13)
                    color: C.brand
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: page.back()
            }
        }
        Text {
            objectName: "chatTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: page.title
            textFormat: Text.PlainText
            font: AppFont.medium(15)
            color: C.ink
        }
    }
}
