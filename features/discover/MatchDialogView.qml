import QtQuick
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Discover

// "你们互相喜欢": the announcement of one mutual match. Both buttons end the
// announcement; "去打招呼" also shows the messages tab, without opening a
// conversation.
Rectangle {
    id: dialog
    objectName: "MatchDialogView"
    property var peek
    signal dismissRequested()

    width: 360
    implicitWidth: width
    implicitHeight: column.implicitHeight + 52
    color: C.bg

    MatchDialogState {
        id: st
    }

    Component.onCompleted: greetButton.forceActiveFocus()

    ColumnLayout {
        id: column
        x: 26
        y: 26
        width: dialog.width - 52
        spacing: 14

        Text {
            objectName: "matchTitle"
            Layout.alignment: Qt.AlignHCenter
            text: "你们互相喜欢"
            font: AppFont.title(18)
            color: C.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "matchLine"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: st.line(dialog.peek ? dialog.peek.name : "")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppFont.small(12.5)
            color: C.sub
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 2
            spacing: 10
            BrandButton {
                id: greetButton
                objectName: "matchGreetButton"
                title: "去打招呼"
                onClicked: { st.greet(); dialog.dismissRequested() }
            }
            GhostButton {
                objectName: "matchLaterButton"
                title: "再逛逛"
                onClicked: { st.later(); dialog.dismissRequested() }
            }
        }
    }
}
