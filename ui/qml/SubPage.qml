import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The frame of every sheet page: title, "关闭", fixed size (520 × 640 unless
// the page gives its own). The frame never grows with its content; long pages
// bring their own scroll view. "关闭" emits dismissRequested(), which the
// presenting Sheet answers by closing.
Rectangle {
    id: root
    property string title
    default property alias content: body.data
    signal dismissRequested()
    // Long pages bring their own scroll view, so a sheet smaller than the
    // page may give it less room than it asks for.
    readonly property bool fitsRoom: true

    width: 520
    height: 640
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            SheetTitle {
                objectName: "subPageTitle"
                text: root.title
                Layout.alignment: Qt.AlignVCenter
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                id: closeButton
                objectName: "subPageClose"
                title: "关闭"
                textFont: AppFont.body(13)
                padding: 4
                onClicked: root.dismissRequested()
                Layout.alignment: Qt.AlignVCenter
            }
        }
        ColumnLayout {
            id: body
            objectName: "subPageBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
        }
    }
}
