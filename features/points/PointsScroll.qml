import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The scrolling column of a points page: cards one above the other, leading
// aligned, with a scroll bar whenever the column is taller than the page. The
// bar lies over the cards' edge rather than narrowing them, so nothing moves
// under the pointer when it comes and goes.
Flickable {
    id: root
    default property alias content: column.data
    property alias spacing: column.spacing
    // The width cards and rows take.
    readonly property real columnWidth: column.width

    Layout.fillWidth: true
    Layout.fillHeight: true
    contentWidth: width
    contentHeight: column.implicitHeight + 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        id: bar
        policy: ScrollBar.AlwaysOn
        visible: size < 1.0
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12
    }
}
