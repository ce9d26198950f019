import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// One sidebar row: a tab button, reached by Tab and pressed by Space or
// Return; screen readers hear its title and whether it is the current tab.
AbstractButton {
    id: row
    property string title
    property string glyph
    property bool active: false

    focusPolicy: Qt.StrongFocus
    implicitHeight: fill.height + 4
    implicitWidth: 208
    checked: row.active
    Accessible.role: Accessible.PageTab
    Accessible.name: row.title
    Accessible.checkable: true
    Accessible.checked: row.active
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    contentItem: Item {}
    background: Item {
        Rectangle {
            id: fill
            x: 10
            y: 2
            width: row.width - 20
            height: label.implicitHeight + 18
            radius: 9
            color: row.active ? C.brandSoft : "transparent"
            FocusRing { shown: row.visualFocus }

            Row {
                id: label
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Text {
                    width: 20
                    horizontalAlignment: Text.AlignHCenter
                    anchors.verticalCenter: parent.verticalCenter
                    text: Icons.glyph(row.glyph)
                    font: AppFont.icon(13, row.active ? Font.DemiBold : Font.Normal)
                    color: row.active ? C.brand : C.alpha(C.ink, 0.72)
                    Accessible.ignored: true
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.title
                    font: row.active ? AppFont.medium(13) : AppFont.body(13)
                    color: row.active ? C.brand : C.alpha(C.ink, 0.72)
                    Accessible.ignored: true
                }
            }
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
