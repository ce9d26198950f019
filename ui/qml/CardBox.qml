import QtQuick
import QtQuick.Layouts
import Vorn.UI

// The standard card: white, rounded 14, a 0.8 hairline inside its edge.
Rectangle {
    id: root
    property real padding: 16
    default property alias content: column.data

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding
    color: C.card
    radius: 14
    border.color: C.line
    border.width: 0.8

    // A card that stands for an item takes the focus when its control goes.
    FocusRing { shown: root.activeFocus }

    ColumnLayout {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 0
    }
}
