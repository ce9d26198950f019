import QtQuick
import QtQuick.Layouts
import Vorn.UI

// The answer for a page that does not exist; its one button only asks the
// presenting sheet or window to close.
Rectangle {
    id: root
    property string detail: KitText.notFoundDetail()
    signal dismissRequested()

    width: 340
    implicitWidth: 340
    implicitHeight: column.implicitHeight + 56
    height: implicitHeight
    color: C.bg

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: root.width - 56
        spacing: 12
        Text {
            text: "404"
            font: AppFont.system(42, Font.Bold)
            color: C.brand
            opacity: 0.75
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: "页面走丢了"
            font: AppFont.title(16)
            color: C.ink
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            objectName: "notFoundDetail"
            text: root.detail
            font: AppFont.small(12)
            color: C.sub
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        BrandButton {
            objectName: "notFoundBack"
            title: "回到遇见"
            Layout.topMargin: 4
            onClicked: root.dismissRequested()
        }
    }
}
