import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Discover

// The day's card: a fixed heading, the theme's date, one line of advice and,
// with a colour of the day, its dot and name. It only shows what it is given.
CardBox {
    id: strip
    objectName: "todayStrip"
    // The store's `today`: undefined until the day's theme has loaded.
    property var today
    padding: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        IconGlyph {
            name: "sun.max"
            size: 16
            color: C.brand
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "今日推荐 · 今日主色与今日参考"
                    font: AppFont.medium(12)
                    color: C.brand
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "todayDate"
                    anchors.verticalCenter: parent.verticalCenter
                    text: TodayStripText.dateText(strip.today)
                    textFormat: Text.PlainText
                    font: AppFont.small(11)
                    color: C.sub
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Text {
                objectName: "todayAdvice"
                Layout.fillWidth: true
                text: TodayStripText.advice(strip.today)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: AppFont.body(13)
                color: C.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item { Layout.minimumWidth: 8; Layout.fillWidth: false }
        Row {
            objectName: "todayLucky"
            visible: TodayStripText.showsLucky(strip.today)
            spacing: 6
            Layout.alignment: Qt.AlignVCenter
            Rectangle {
                objectName: "todayLuckyDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                radius: 6
                color: TodayStripText.luckyColor(strip.today)
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    text: "今日主色"
                    font: AppFont.small(9.5)
                    color: C.sub
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "todayLuckyName"
                    text: TodayStripText.luckyName(strip.today)
                    textFormat: Text.PlainText
                    font: AppFont.small(11)
                    color: C.ink
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
