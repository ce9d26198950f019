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
    readonly property real columnWidth: column.width

    Layout.fillWidth: true
    Layout.fillHeight: true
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
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding - (bar.visible ? bar.width : 0)
        spacing: 12
    }
}
