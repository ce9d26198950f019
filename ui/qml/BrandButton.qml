import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The primary full-width button. `enabled` false fades it; `loading` shows a
// spinner and "请稍候…"; in both it ignores clicks.
Item {
    id: root
    property string title
    property bool loading: false
    readonly property bool active: KitText.brandActive(root.enabled, root.loading)
    readonly property string label: KitText.brandLabel(root.title, root.loading)
    signal clicked()

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 20

    Button {
        objectName: "brandButtonControl"
        anchors.fill: parent
        enabled: root.active
        padding: 0
        onClicked: root.clicked()
        contentItem: Item {}
        background: Rectangle {
            objectName: "brandButtonBackground"
            radius: 10
            color: C.alpha(C.brand, KitText.brandOpacity(root.enabled, root.loading))
        }
    }
    // The label lies over the button and lets clicks through to it.
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        BusyIndicator {
            objectName: "brandButtonSpinner"
            visible: root.loading
            running: root.loading
            padding: 0
            palette.dark: "white"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Layout.alignment: Qt.AlignVCenter
        }
        Text {
            objectName: "brandButtonLabel"
            text: root.label
            font: AppFont.medium(14)
            color: "white"
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
