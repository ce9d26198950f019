import QtQuick
import QtQuick.Layouts
import Vorn.UI

// The consent row of a verification form: the kit's switch and its label,
// which wraps and toggles it too. Bind `checked`, write back in onToggled.
RowLayout {
    id: root
    property string text
    property bool checked: false
    signal toggled(bool checked)
    spacing: 8

    KitSwitch {
        id: toggle
        objectName: root.objectName + "Switch"
        text: root.text
        onToggled: root.toggled(checked)
        Layout.alignment: Qt.AlignVCenter
    }
    Binding { target: toggle; property: "checked"; value: root.checked }
    Text {
        text: root.text
        font: AppFont.body(12)
        color: C.ink
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        // The switch already carries this text for screen readers.
        Accessible.ignored: true
        TapHandler {
            onTapped: { toggle.toggle(); root.toggled(toggle.checked) }
        }
    }
}
