import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The scrolling column of a points page: cards one above the other, leading
// aligned, with a scroll bar whenever the column is taller than the page. While
// the bar shows, the column is narrowed by its width, so nothing lies under it.
Flickable {
    id: root
    default property alias content: column.data
    property alias spacing: column.spacing
    // The width cards and rows take.
    readonly property real columnWidth: column.width

    // 4 of room on each side inside the clip for the focus rings of controls
    // at the column's edges; the negative margins keep the cards in place.
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.leftMargin: -4
    Layout.rightMargin: -4
    contentWidth: width
    contentHeight: column.implicitHeight + 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: KitScrollBar {
        id: bar
        policy: ScrollBar.AlwaysOn
        visible: size < 1.0
    }

    ColumnLayout {
        id: column
        x: 4
        width: root.width - 8 - (bar.visible ? bar.width : 0)
        spacing: 12
    }
}
