import QtQuick
import Vorn.UI

// A round user picture; "契" on the soft brand tint when there is no URL.
Item {
    id: root
    property string url
    property real size: 40
    property bool ring: false

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "avatarPlaceholder"
        visible: root.url.length === 0
        anchors.centerIn: parent
        width: root.size
        height: root.size
        radius: root.size / 2
        color: C.brandSoft
        Text {
            objectName: "avatarGlyph"
            anchors.centerIn: parent
            text: "契"
            font: AppFont.system(root.size * 0.42, Font.DemiBold)
            color: C.brand
            textFormat: Text.PlainText
        }
    }
    NetImage {
        objectName: "avatarImage"
        visible: root.url.length > 0
        anchors.centerIn: parent
        width: root.size
        height: root.size
        url: root.url
        contentMode: NetImage.Fill
        corner: root.size / 2
    }
    Rectangle {
        objectName: "avatarRing"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        radius: root.size / 2
        color: "transparent"
        border.color: root.ring ? C.brand : "transparent"
        border.width: root.ring ? 1.5 : 0
    }
}
