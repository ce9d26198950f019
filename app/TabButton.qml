import QtQuick
import Vorn.UI

// One sidebar row.
Item {
    id: row
    property string title
    property string icon
    property bool active: false
    signal clicked()

    implicitHeight: fill.height + 4
    implicitWidth: 208

    Rectangle {
        id: fill
        x: 10
        y: 2
        width: row.width - 20
        height: label.implicitHeight + 18
        radius: 9
        color: row.active ? C.brandSoft : "transparent"

        Row {
            id: label
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Text {
                width: 20
                horizontalAlignment: Text.AlignHCenter
                anchors.verticalCenter: parent.verticalCenter
                text: Icons.glyph(row.icon)
                font: AppFont.icon(13, row.active ? Font.DemiBold : Font.Normal)
                color: row.active ? C.brand : C.alpha(C.ink, 0.72)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                font: row.active ? AppFont.medium(13) : AppFont.body(13)
                color: row.active ? C.brand : C.alpha(C.ink, 0.72)
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
