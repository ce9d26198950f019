import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The primary full-width button. `enabled` false fades it; `loading` shows a
// spinner and "请稍候…"; in both it ignores clicks, keys and Tab. Space and
// Return press it when it has the focus.
FocusScope {
    id: root
    property string title
    property bool loading: false
    readonly property bool active: KitText.brandActive(root.enabled, root.loading)
    readonly property string label: KitText.brandLabel(root.title, root.loading)
    signal clicked()

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 20
    activeFocusOnTab: false

    KitButton {
        id: control
        objectName: "brandButtonControl"
        anchors.fill: parent
        focus: true
        enabled: root.active
        padding: 0
        title: root.label
        onClicked: root.clicked()
        contentItem: Item {}
        background: Rectangle {
            objectName: "brandButtonBackground"
            radius: 10
            color: C.alpha(C.brand, KitText.brandOpacity(root.enabled, root.loading))
            FocusRing { shown: control.visualFocus }
        }
    }
    // The label lies over the button and lets clicks through to it.
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        BusyIndicator {
            objectName: "brandButtonSpinner"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.loading
            running: root.loading
            padding: 0
            palette.dark: "white"
            width: 16
            height: 16
        }
        Text {
            objectName: "brandButtonLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: AppFont.medium(14)
            color: "white"
            textFormat: Text.PlainText
            // The button itself carries the name.
            Accessible.ignored: true
        }
    }
}
