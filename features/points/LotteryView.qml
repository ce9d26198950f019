pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "抽奖": the counters and the draw button, the last draw, the prize pool and the records.
SubPage {
    id: page
    objectName: "LotteryView"
    title: "抽奖"
    height: 660

    LotteryState {
        id: st
        objectName: "lotteryState"
    }
    Component.onCompleted: st.load()

    LoadStateView {
        page: st
        name: "lottery"
        onRetry: st.retry()
    }

    PointsScroll {
        id: scroll
        visible: !st.loading

        // Shown with the page once the state has been read: made visible
        // inside the hidden page, its layout would not settle.
        CardBox {
            objectName: "lotteryHeader"
            visible: st.stateLoaded && !st.loading
            padding: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    // The balance and its unit are placed by a positioner, which
                    // follows every change of the balance's width at once.
                    Row {
                        spacing: 6
                        InfoText {
                            id: balance
                            objectName: "lotteryPoints"
                            text: st.pointsText
                            font: AppFont.system(24, Font.Bold)
                            color: C.brand
                        }
                        InfoText {
                            objectName: "lotteryPointsUnit"
                            anchors.verticalCenter: balance.verticalCenter
                            text: "积分"
                            font: AppFont.small(12)
                        }
                    }
                    Item { Layout.fillWidth: true }
                    InfoText { objectName: "lotteryLeft"; text: st.leftLine; font: AppFont.small(11.5) }
                    InfoText { objectName: "lotteryPity"; text: st.pityLine; font: AppFont.small(11.5) }
                }
                HintLine {
                    objectName: "lotteryHint"
                    visible: st.hasHint
                    text: st.hint
                    size: 11.5
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                BrandButton {
                    objectName: "drawButton"
                    title: st.drawTitle
                    enabled: st.drawEnabled
                    onClicked: st.draw()
                }
            }
        }

        CardBox {
            objectName: "lotteryLast"
            visible: st.hasLast
            padding: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    InfoText {
                        objectName: "lotteryLastName"
                        text: st.lastName
                        font: AppFont.medium(14)
                        color: C.ink
                    }
                    Pill { objectName: "lotteryLastPity"; visible: st.lastPity; text: "保底命中" }
                    Item { Layout.fillWidth: true }
                    InfoText { objectName: "lotteryLastOdds"; text: st.lastOdds; font: AppFont.small(11.5) }
                }
                HintLine {
                    objectName: "lotteryLastLine"
                    text: st.lastLine
                    size: 11.5
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        CardBox {
            id: prizeCard
            objectName: "lotteryPrizes"
            visible: st.prizes.length > 0
            padding: 16
            Column {
                id: pool
                Layout.preferredWidth: prizeCard.width - 2 * prizeCard.padding
                spacing: 8
                InfoText { text: "奖池"; font: AppFont.small(12) }
                Repeater {
                    model: st.prizes
                    delegate: Item {
                        id: entry
                        required property var modelData
                        objectName: "lotteryPrize"
                        width: prizeCard.width - 2 * prizeCard.padding
                        height: Math.max(prizeName.implicitHeight, prizeOdds.implicitHeight)
                        InfoText {
                            id: prizeName
                            text: entry.modelData.name
                            font: AppFont.small(12)
                            color: C.ink
                        }
                        InfoText {
                            id: prizeOdds
                            anchors.right: parent.right
                            text: entry.modelData.odds
                            font: AppFont.small(11)
                        }
                    }
                }
            }
        }

        InfoText {
            objectName: "lotteryRecordsTitle"
            visible: st.hasLoaded
            text: "抽奖记录"
            font: AppFont.medium(14)
            color: C.ink
        }

        CardBox {
            id: recordCard
            objectName: "lotteryRecords"
            visible: st.records.length > 0
            padding: 14
            Column {
                id: recordList
                Layout.preferredWidth: recordCard.width - 2 * recordCard.padding
                spacing: 8
                Repeater {
                    model: st.records
                    delegate: Item {
                        id: record
                        required property var modelData
                        objectName: "lotteryRecord"
                        width: recordCard.width - 2 * recordCard.padding
                        height: Math.max(recordName.implicitHeight, recordPill.implicitHeight)
                        Row {
                            spacing: 6
                            anchors.verticalCenter: parent.verticalCenter
                            InfoText {
                                id: recordName
                                text: record.modelData.name
                                font: AppFont.small(12)
                                color: C.ink
                            }
                            Pill { id: recordPill; visible: record.modelData.pity; text: "保底" }
                        }
                        InfoText {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: record.modelData.when
                            font: AppFont.small(11)
                        }
                    }
                }
            }
        }

        EmptyBox {
            objectName: "lotteryNoRecords"
            visible: st.hasLoaded && st.records.length === 0
            text: "还没有抽奖记录"
            icon: "sparkles"
        }
    }
}
