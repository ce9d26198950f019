import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.Basic as Basic
import Vorn.UI

// One sidebar row: a tab button, reached by Tab and pressed by Space or
// Return; screen readers hear its title and whether it is the current tab.
// A real tab button, as a role set on another control is reset to a button
// when a screen reader starts after the page; it never selects itself.
Basic.TabButton {
    id: row
    property string title
    property string glyph
    property bool active: false
    // The kit's reader interface: pressed by a reader's first action.
    readonly property bool kitControl: true

    focusPolicy: Qt.StrongFocus
    implicitHeight: fill.height + 4
    implicitWidth: 208
    autoExclusive: false
    checked: row.active
    onCheckedChanged: if (row.checked !== row.active) row.checked = Qt.binding(() => row.active)
    // Qt Quick 6.4 buttons ignore a screen reader's press unless handled.
    Accessible.onPressAction: if (row.enabled) row.clicked()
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
