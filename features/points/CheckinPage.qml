pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "签到与抽奖": the balance, the week, the check-in button and the way to the lottery.
SubPage {
    id: page
    objectName: "CheckinPage"
    title: "签到与抽奖"

    CheckinPageState {
        id: st
        objectName: "checkinPageState"
    }
    Component.onCompleted: st.load()

    PointsScroll {
        CardBox {
            objectName: "checkinBalanceCard"
            padding: 14
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 2
                    InfoText { text: "我的积分"; font: AppFont.small(12) }
                    InfoText {
                        objectName: "checkinPoints"
                        text: st.pointsText
                        font: AppFont.system(26, Font.Bold)
                        color: C.brand
                    }
                }
                Item { Layout.fillWidth: true }
                ColumnLayout {
                    spacing: 4
                    InfoText {
                        objectName: "checkinStreak"
                        Layout.alignment: Qt.AlignRight
                        text: st.streakLine
                        font: AppFont.small(11)
                    }
                    InfoText {
                        objectName: "checkinToday"
                        Layout.alignment: Qt.AlignRight
                        text: st.todayLine
                        font: AppFont.small(11)
                        color: st.checkedInToday ? C.sub : C.brand
                    }
                }
            }
        }

        CardBox {
            objectName: "checkinWeekCard"
            padding: 14
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                InfoText { text: "本周签到"; font: AppFont.small(12) }
                InfoText {
                    objectName: "checkinWeekLoading"
                    visible: st.days.length === 0
                    text: "签到记录加载中…"
                    font: AppFont.small(11)
                }
                Row {
                    id: week
                    objectName: "checkinWeek"
                    visible: st.days.length > 0
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: st.days
                        delegate: Item {
                            id: day
                            required property var modelData
                            objectName: "checkinDay"
                            readonly property string marker: modelData.marker
                            // Shares the row's width.
                            width: (week.width - week.spacing * (st.days.length - 1)) / st.days.length
                            height: cell.implicitHeight
                            Column {
                                id: cell
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 5
                                InfoText {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: day.modelData.label
                                    font: AppFont.small(10)
                                }
                                Rectangle {
                                    objectName: "checkinMarker"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 26
                                    height: 26
                                    radius: 13
                                    color: day.marker === "done" ? C.brand : C.bg
                                    border.color: C.brand
                                    border.width: day.marker === "today" ? 1.2 : 0
                                    IconGlyph {
                                        anchors.centerIn: parent
                                        visible: day.marker === "done"
                                        name: "checkmark"
                                        font: AppFont.icon(11, Font.Bold)
                                        color: "white"
                                    }
                                }
                            }
                        }
                    }
                }
                BrandButton {
                    objectName: "checkinButton"
                    title: st.buttonTitle
                    enabled: st.buttonEnabled
                    loading: st.busy
                    onClicked: st.checkin()
                }
            }
        }

        CardBox {
            objectName: "checkinLotteryCard"
            padding: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    InfoText { text: "积分抽奖"; font: AppFont.medium(13); color: C.ink }
                    InfoText {
                        Layout.fillWidth: true
                        text: "用积分换取一次抽奖机会，礼物会放进你的礼物柜"
                        font: AppFont.small(11)
                        wrapMode: Text.Wrap
                    }
                }
                GhostButton {
                    objectName: "openLotteryButton"
                    title: "去抽奖"
                    onClicked: st.openLottery()
                }
            }
        }

        InfoText {
            Layout.fillWidth: true
            text: "签到每天一次，连续签到会有额外积分奖励。"
            font: AppFont.small(11)
            wrapMode: Text.Wrap
        }
    }

    Sheet {
        id: lotterySheet
        objectName: "lotterySheet"
        shown: st.showLottery
        page: Component { LotteryView {} }
        onDismissed: st.showLottery = false
    }
}
