import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// Shown until the store knows whether a user is signed in.
Item {
    objectName: "splash"

    Column {
        anchors.centerIn: parent
        spacing: 14

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "正在进入 Vorn…"
            font: AppFont.body(12.5)
            color: C.sub
        }
    }
}
