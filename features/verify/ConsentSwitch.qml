import QtQuick
import QtQuick.Layouts
import Vorn.UI

// The consent row of a verification form: the kit's switch with its label,
// which wraps. Bind `checked`, write back in onToggled.
RowLayout {
    id: root
    property string text
    property bool checked: false
    signal toggled(bool checked)
    spacing: 8

    // The label is the switch's own content, so a click on it, Space, Return
    // and a screen reader's press all toggle the one control Tab reaches.
    KitSwitch {
        id: toggle
        objectName: root.objectName + "Switch"
        text: root.text
        onToggled: root.toggled(checked)
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: label.implicitWidth
        implicitHeight: Math.max(implicitIndicatorHeight, label.implicitHeight)
        contentItem: Text {
            id: label
            leftPadding: toggle.implicitIndicatorWidth + 8
            text: toggle.text
            font: AppFont.body(12)
            color: C.ink
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
            // The switch already carries this text for screen readers.
            Accessible.ignored: true
        }
    }
    Binding { target: toggle; property: "checked"; value: root.checked }
}
