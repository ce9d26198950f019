import QtQuick
import Vorn.UI

// The messages tab's page; for now it shows the tab's title. A row opens a
// conversation through `open`.
Rectangle {
    id: page
    objectName: "ChatsView"
    color: C.bg
    signal open(int tid, string name)

    Text {
        anchors.centerIn: parent
        text: "消息"
        font: AppFont.title(20)
        color: C.ink
    }
}
