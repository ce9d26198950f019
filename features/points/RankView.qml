pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "礼物榜": the user's gifts received today, then the service's ranking.
SubPage {
    id: page
    objectName: "RankView"
    title: "礼物榜"

    RankState {
        id: st
        objectName: "rankState"
    }
    Component.onCompleted: st.load()

    LoadStateView {
        page: st
        name: "rank"
        onRetry: st.load()
    }

    PointsScroll {
        id: scroll
        visible: !st.loading

        CardBox {
            objectName: "rankMineCard"
            visible: st.hasLoaded
            padding: 16
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 4
                    InfoText { text: "我的今日收礼"; font: AppFont.small(12) }
                    InfoText {
                        objectName: "rankMine"
                        text: st.mineLine
                        font: AppFont.medium(14)
                        color: C.ink
                    }
                }
                Item { Layout.fillWidth: true }
                InfoText { objectName: "rankDay"; text: st.day; font: AppFont.small(11.5) }
            }
        }

        Column {
            id: rankList
            Layout.preferredWidth: scroll.columnWidth
            visible: st.rows.length > 0
            spacing: 12
            Repeater {
                model: st.rows
                delegate: CardBox {
                    id: entry
                    required property var modelData
                    objectName: "rankRow"
                    width: scroll.columnWidth
                    padding: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        InfoText {
                            objectName: "rankPlace"
                            Layout.preferredWidth: 22
                            horizontalAlignment: Text.AlignHCenter
                            text: entry.modelData.rank
                            font: AppFont.system(14, Font.Bold)
                            color: entry.modelData.top ? C.brand : C.sub
                        }
                        Avatar { url: entry.modelData.avatar; size: 38 }
                        ColumnLayout {
                            spacing: 3
                            InfoText {
                                objectName: "rankName"
                                text: entry.modelData.nickname
                                font: AppFont.medium(13)
                                color: C.ink
                            }
                            MetaRow {
                                objectName: "rankMeta"
                                items: entry.modelData.meta
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Item { Layout.fillWidth: true }
                        ColumnLayout {
                            spacing: 2
                            InfoText {
                                objectName: "rankPoints"
                                Layout.alignment: Qt.AlignRight
                                text: entry.modelData.pointsText
                                font: AppFont.medium(14)
                                color: C.brand
                            }
                            InfoText {
                                Layout.alignment: Qt.AlignRight
                                text: entry.modelData.countText
                                font: AppFont.small(11)
                            }
                        }
                    }
                }
            }
        }

        EmptyBox {
            objectName: "rankEmpty"
            visible: st.hasLoaded && st.rows.length === 0
            text: "今天还没有人收到礼物"
            icon: "trophy"
        }
    }
}
