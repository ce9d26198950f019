import QtQuick
import QtQuick.Layouts
import Vorn.UI

// One comment: avatar, author and time, the text never cut.
RowLayout {
    id: root
    property string author
    property string avatarUrl
    property string when
    property string body

    objectName: "commentRow"
    spacing: 8
    Avatar {
        url: root.avatarUrl
        size: 28
        Layout.alignment: Qt.AlignTop
    }
    ColumnLayout {
        spacing: 3
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        RowLayout {
            spacing: 6
            Text {
                objectName: "commentAuthor"
                text: root.author
                font: AppFont.medium(12.5)
                color: C.ink
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                text: root.when
                font: AppFont.small(10.5)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Text {
            objectName: "commentText"
            text: root.body
            font: AppFont.body(13)
            color: C.ink
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
