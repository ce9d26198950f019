import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// A switch row with a title and a description. Bind `on` to the page's state
// and write the new flag back in onToggled; saving is the page's business.
// The switch is named by the title for screen readers.
RowLayout {
    id: root
    property string title
    property string desc
    property bool on: false
    signal toggled(bool on)

    Layout.fillWidth: true
    ColumnLayout {
        spacing: 1
        Layout.fillWidth: true
        Text {
            text: root.title
            font: AppFont.body(12.5)
            color: C.ink
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            text: root.desc
            font: AppFont.small(10.5)
            color: C.sub
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    KitSwitch {
        id: toggle
        objectName: "privacySwitchToggle"
        text: root.title
        Accessible.description: root.desc
        onToggled: root.toggled(checked)
        Layout.alignment: Qt.AlignVCenter
    }
    Binding { target: toggle; property: "checked"; value: root.on }
}
