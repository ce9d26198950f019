import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The scrolling column of a points page: cards one above the other, leading
// aligned, with a scroll bar beside them whenever the column is taller than the page.
Flickable {
    id: root
    default property alias content: column.data
    property alias spacing: column.spacing
    // The width cards and rows take (the scroll bar, when shown, keeps its own lane).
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
        width: root.width - (bar.visible ? bar.width + 4 : 0)
        spacing: 12
    }
}
