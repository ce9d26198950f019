pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI

// The day's gift ranking: up to three rows, or a line saying there is none yet.
CardBox {
    id: root
    property var rows: []
    property bool empty: true
    property string emptyText

    objectName: "rankingCard"
    padding: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: "今日礼物榜"
            font: AppFont.medium(13)
            color: C.ink
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            text: "榜单按今天收到的礼物积分排序，每天零点重新计算。"
            font: AppFont.small(11)
            color: C.sub
            textFormat: Text.PlainText
            elide: Text.ElideRight
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Text {
        objectName: "rankingEmpty"
        visible: root.empty
        text: root.emptyText
        font: AppFont.small(11.5)
        color: C.sub
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Column {
        id: list
        visible: !root.empty
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 8
        Repeater {
            model: root.rows
            delegate: RowLayout {
                id: row
                required property var modelData
                objectName: "rankingRow"
                width: list.width
                spacing: 8
                Text {
                    objectName: "rankingRank"
                    text: row.modelData.rank
                    font: AppFont.medium(12)
                    color: row.modelData.top ? C.brand : C.sub
                    textFormat: Text.PlainText
                    Layout.preferredWidth: 16
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "rankingName"
                    text: row.modelData.name
                    font: AppFont.small(12)
                    color: C.ink
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.maximumWidth: 160
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "rankingText"
                    text: row.modelData.text
                    font: AppFont.small(11)
                    color: C.sub
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "rankingCount"
                    text: row.modelData.count
                    font: AppFont.small(11)
                    color: C.brand
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
