import QtQuick
import Vorn.UI

// The tab's page; for now it shows the tab's title.
Rectangle {
    objectName: "FeedPage"
    color: C.bg

    Text {
        anchors.centerIn: parent
        text: "动态"
        font: AppFont.title(20)
        color: C.ink
    }
}
