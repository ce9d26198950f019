import QtQuick
import Vorn.Core
import Vorn.UI
import Vorn.Discover

// The mutual-match dialog for one announcement.
Rectangle {
    id: dialog
    objectName: "MatchDialogView"
    property var peek
    signal dismissRequested()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 48
    radius: 18
    color: C.card

    MatchDialogState {
        id: st
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 14

        Text {
            objectName: "matchPeerName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: dialog.peek ? dialog.peek.name : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppFont.body(14)
            color: C.sub
        }
        BrandButton {
            objectName: "matchGreetButton"
            width: parent.width
            title: "去打招呼"
            onClicked: { st.greet(); dialog.dismissRequested() }
        }
        GhostButton {
            objectName: "matchLaterButton"
            anchors.horizontalCenter: parent.horizontalCenter
            title: "再逛逛"
            onClicked: { st.later(); dialog.dismissRequested() }
        }
    }
}
