pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Discover

// The compatibility-match strip: a heading, "全部 N 人" and up to ten people.
// The button and every person run the same action, open(); a person's cell
// never opens that person's own profile.
CardBox {
    id: strip
    objectName: "energyStrip"
    property var matches: []
    // When true the person cells ignore taps; the header button still works.
    property bool disabled: false
    signal open()
    padding: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: "能量特质推荐"
            font: AppFont.medium(13)
            color: C.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignVCenter
        }
        Text {
            text: "看谁和你更合拍"
            font: AppFont.small(11)
            color: C.sub
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignVCenter
        }
        Item { Layout.fillWidth: true }
        GhostButton {
            objectName: "energyAllButton"
            visible: strip.matches.length > 0
            title: EnergyStripText.allTitle(strip.matches.length)
            onClicked: strip.open()
            Layout.alignment: Qt.AlignVCenter
        }
    }

    Text {
        objectName: "energyEmptyHint"
        visible: strip.matches.length === 0
        topPadding: 8
        text: "补齐契合档案后，会按能量特质为你推荐"
        font: AppFont.small(11.5)
        color: C.sub
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }

    Flickable {
        objectName: "energyRow"
        visible: strip.matches.length > 0
        // 4 of room on every side inside the clip for the cells' focus rings;
        // the negative margins keep the cells where they were.
        Layout.fillWidth: true
        Layout.topMargin: 10 - 4
        Layout.leftMargin: -4
        Layout.rightMargin: -4
        Layout.bottomMargin: -4
        implicitHeight: cellRow.implicitHeight + 8
        contentWidth: cellRow.implicitWidth + 8
        contentHeight: cellRow.implicitHeight + 8
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: cellRow
            x: 4
            y: 4
            spacing: 10
            Repeater {
                model: EnergyStripText.cellList(strip.matches)
                delegate: CardButton {
                    id: cell
                    required property var modelData
                    objectName: "energyCell"
                    width: 74
                    radius: 8
                    enabled: !strip.disabled
                    title: cell.modelData.name
                    accessibleName: cell.modelData.name + " " + cell.modelData.caption
                    onClicked: strip.open()
                    contentItem: Column {
                        spacing: 6
                        Avatar {
                            anchors.horizontalCenter: parent.horizontalCenter
                            url: cell.modelData.avatarUrl
                            size: 44
                            ring: cell.modelData.ring
                        }
                        Text {
                            width: cell.width
                            horizontalAlignment: Text.AlignHCenter
                            text: cell.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: AppFont.small(11)
                            color: C.ink
                        }
                        Text {
                            width: cell.width
                            horizontalAlignment: Text.AlignHCenter
                            text: cell.modelData.caption
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: AppFont.small(10)
                            color: C.brand
                        }
                    }
                }
            }
        }
    }
}
