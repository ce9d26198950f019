import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The own header of the member centre and the report page: the title, room
// for the page's buttons, "关闭" in the sub colour, and the hairline below.
ColumnLayout {
    id: root
    property string title
    default property alias trailing: extra.data
    signal closeClicked()

    Layout.fillWidth: true
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 8
        Text {
            objectName: "headerTitle"
            text: root.title
            font: AppFont.title(17)
            color: C.ink
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.fillWidth: true }
        Row {
            id: extra
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
        }
        LinkButton {
            id: closeButton
            // Named as the shared frame's "关闭", so every sheet closes alike.
            objectName: "subPageClose"
            title: "关闭"
            padding: 4
            Layout.alignment: Qt.AlignVCenter
            onClicked: root.closeClicked()
            contentItem: Text {
                text: closeButton.text
                font: AppFont.body(13)
                color: C.sub
                textFormat: Text.PlainText
            }
            background: Rectangle {
                color: "transparent"
                radius: 4
                FocusRing { shown: closeButton.visualFocus }
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: C.line
    }
}
