import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The full-window picture viewer: one remote picture on a near-black backdrop,
// filling the room (cropped, rounded 10) above a white "关闭". At least
// 640 × 520, larger when the window allows. Only http(s) pictures load
// (NetImage's rule); anything else keeps the placeholder.
//
// Presenters keep the shown URL in their own state and use ImageViewer, which
// opens while that URL is set and hands the close back:
//
//   ImageViewer { url: st.viewer; onDismissed: st.viewer = "" }
//   ... st.viewer = pictureUrl
//
// As a page of its own: ImageViewerSheet { url: "https://…" }; "关闭" emits
// dismissRequested(), which the Sheet answers.
Rectangle {
    id: root
    objectName: "imageViewerSheet"
    property string url
    readonly property alias picture: picture
    signal dismissRequested()

    width: Math.max(640, Window.width - 120)
    height: Math.max(520, Window.height - 120)
    implicitWidth: width
    implicitHeight: height
    color: Qt.rgba(0, 0, 0, 0.94)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 22
        spacing: 12

        NetImage {
            id: picture
            objectName: "viewerPicture"
            url: root.url
            contentMode: NetImage.Fill
            corner: 10
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The picture is what the page is about, so it is the page's one
            // heading: a reader that jumps to headings lands on it.
            Accessible.role: Accessible.Heading
            Accessible.name: "图片"
        }
        LinkButton {
            id: close
            objectName: "viewerClose"
            title: "关闭"
            focus: true
            padding: 4
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.dismissRequested()
            contentItem: Text {
                text: close.text
                font: AppFont.medium(12.5)
                color: "white"
                textFormat: Text.PlainText
            }
            background: Rectangle {
                color: "transparent"
                radius: 6
                FocusRing { shown: close.visualFocus }
            }
        }
    }
}
