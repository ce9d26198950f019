import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The scrolling column of a compatibility page: cards one above the other,
// leading aligned, with the scroll bar shown whenever the column is taller
// than the room. While the bar shows, the column is narrowed by its width, so
// nothing lies under it.
Flickable {
    id: root
    default property alias content: column.data
    property alias spacing: column.spacing
    // Room around the column (the pages with their own header keep 16).
    property real padding: 0
    property real bottomPadding: 0
    // Room on each side inside the clip for the focus rings of controls at the
    // column's edges; negative margins keep the column where it would be.
    property real ringRoom: 0
    readonly property real columnWidth: column.width

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.leftMargin: -ringRoom
    Layout.rightMargin: -ringRoom
    contentWidth: width
    contentHeight: column.implicitHeight + 2 * padding + bottomPadding
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: KitScrollBar {
        id: bar
        policy: ScrollBar.AlwaysOn
        visible: size < 1.0
    }

    ColumnLayout {
        id: column
        x: root.padding + root.ringRoom
        y: root.padding
        width: root.width - 2 * (root.padding + root.ringRoom) - (bar.visible ? bar.width : 0)
        spacing: 12
    }
}
