import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// A full-width tappable row: an icon, the title, an optional subtitle, an
// optional trailing value and count, and a chevron. Screen readers hear the
// title as its name and the subtitle as its description. A caller with its own
// row layout replaces `contentItem` and keeps the rest.
KitButton {
    id: row
    property string iconName
    property string subtitle: ""
    property int badge: 0
    property string value: ""
    property bool chevron: true

    Layout.fillWidth: true
    Accessible.description: row.subtitle
    leftPadding: 14
    rightPadding: 14
    topPadding: 13
    bottomPadding: 13

    background: Rectangle {
        color: row.down ? C.alpha(C.ink, 0.04) : "transparent"
        radius: 8
        FocusRing { shown: row.visualFocus }
    }

    contentItem: RowLayout {
        spacing: 10
        IconGlyph {
            visible: row.iconName !== ""
            name: row.iconName
            size: 13
            color: C.brand
            Layout.preferredWidth: 22
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                objectName: "settingRowTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: row.title
                font: AppFont.body(13.5)
                color: C.ink
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
            Text {
                objectName: "settingRowDesc"
                Layout.fillWidth: true
                elide: Text.ElideRight
                visible: row.subtitle !== ""
                text: row.subtitle
                font: AppFont.small(10.5)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
        }
        Text {
            objectName: "settingRowValue"
            visible: row.value !== ""
            text: row.value
            font: AppFont.small(11.5)
            color: C.sub
            textFormat: Text.PlainText
        }
        Rectangle {
            objectName: "settingRowBadge"
            visible: row.badge >= 1
            implicitWidth: badgeText.implicitWidth + 12
            implicitHeight: badgeText.implicitHeight + 3
            radius: height / 2
            color: C.brand
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: row.badge.toString()
                font: AppFont.small(10)
                color: "white"
                textFormat: Text.PlainText
            }
        }
        IconGlyph {
            visible: row.chevron
            name: "chevron.right"
            size: 10.5
            color: C.sub
        }
    }
}
