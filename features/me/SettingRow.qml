import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The standard tappable row of the me tab's lists and the settings page:
// icon, title, an optional second line, an optional trailing value and count,
// and a chevron. A tap (or Space/Return with the focus) emits clicked().
// The symbol's name is `iconName`: a button's own `icon` cannot be replaced.
Button {
    id: row
    property string iconName
    property string title
    property string desc: ""
    property int badge: 0
    property string value: ""

    Layout.fillWidth: true
    text: title
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: desc
    leftPadding: 14
    rightPadding: 14
    topPadding: 13
    bottomPadding: 13
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    background: Rectangle {
        color: row.down ? C.alpha(C.ink, 0.04) : "transparent"
        radius: 8
        FocusRing { shown: row.visualFocus }
    }

    contentItem: RowLayout {
        spacing: 10
        IconGlyph {
            name: row.iconName
            size: 13
            color: C.brand
            Layout.preferredWidth: 22
            Accessible.ignored: true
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
                visible: row.desc !== ""
                text: row.desc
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
            name: "chevron.right"
            size: 10.5
            color: C.sub
            Accessible.ignored: true
        }
    }
}
