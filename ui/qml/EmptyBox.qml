import QtQuick
import QtQuick.Layouts
import Vorn.UI

// The empty-list placeholder: a muted symbol over a short text. It takes the
// focus of the last row of its list that leaves, and is read as its text.
Item {
    id: root
    property string text
    property string icon: "leaf"

    FocusItem.emptyList: true
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    // Inside its edges: the box is as wide as the list it stands in for.
    FocusRing { shown: root.activeFocus; gap: -4 }

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 2 * 46
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: 10
        IconGlyph {
            objectName: "emptyBoxIcon"
            name: root.icon
            size: 26
            color: C.sub
            opacity: 0.5
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: root.text
            font: AppFont.body(13)
            color: C.sub
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: root.width > 0 ? Math.min(implicitWidth, root.width) : implicitWidth
            wrapMode: Text.Wrap
            // Read once, as the box.
            Accessible.ignored: true
        }
    }
}
