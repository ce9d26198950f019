import QtQuick
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Discover

// The meet tab's head, above the lines of cards and scrolling with them:
// title, today's card, the actions, the match strip, the filter tags, and
// the loading or empty state.
Item {
    id: head
    required property DiscoverState discover
    // The cards' column, and whether lines of cards follow below the head.
    required property real columnWidth
    required property bool cardsBelow
    height: column.y + column.height + (head.cardsBelow ? 14 : 0)

    Column {
        id: column
        y: 22
        width: head.columnWidth
        x: (head.width - width) / 2
        spacing: 14

        PageTitle {
            objectName: "discoverTitle"
            width: column.width
            title: "遇见"
            subtitle: head.discover.subtitle
        }

        TodayStrip {
            width: column.width
            today: AppState.today
        }

        RowLayout {
            objectName: "discoverToolbar"
            width: column.width
            spacing: 10
            GhostButton {
                objectName: "filterButton"
                title: "筛选"
                onClicked: head.discover.openFilter()
            }
            GhostButton {
                objectName: "compatButton"
                title: "契合度分析"
                onClicked: head.discover.openCompat()
            }
            GhostButton {
                objectName: "likesButton"
                title: head.discover.likesTitle
                onClicked: head.discover.openLikes()
            }
            Item { Layout.fillWidth: true }
            GhostButton {
                objectName: "shuffleButton"
                title: "换一批"
                onClicked: head.discover.shuffle()
            }
        }

        EnergyStrip {
            width: column.width
            matches: AppState.matches
            disabled: false
            onOpen: head.discover.openCompat()
        }

        Row {
            objectName: "filterTags"
            width: column.width
            spacing: 6
            Pill {
                objectName: "seekTag"
                text: head.discover.seekTag
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Pill {
                objectName: "ageTag"
                text: head.discover.ageTag
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Pill {
                objectName: "cityTag"
                visible: head.discover.cityTag
                text: "同城优先"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Pill {
                objectName: "baziTag"
                visible: head.discover.baziTag
                text: "契合度参考"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            objectName: "discoverLoading"
            visible: head.discover.showLoading
            width: column.width
            height: visible ? 30 + 40 : 0
            LoadingHint {
                y: 30
                width: parent.width
                height: 40
            }
        }

        Column {
            objectName: "discoverEmpty"
            visible: head.discover.showEmpty
            width: column.width
            spacing: 12
            bottomPadding: 20
            EmptyBox {
                objectName: "discoverEmptyBox"
                width: parent.width
                icon: "sparkles"
                text: head.discover.emptyText
            }
            Text {
                objectName: "discoverEmptyHint"
                visible: head.discover.emptyHint
                anchors.horizontalCenter: parent.horizontalCenter
                text: "明天会有新的人进来。也可以看看谁喜欢过你。"
                font: AppFont.small(11.5)
                color: C.sub
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                GhostButton {
                    objectName: "emptyCompatButton"
                    title: "看契合度推荐"
                    onClicked: head.discover.openCompat()
                }
                GhostButton {
                    objectName: "emptyLikesButton"
                    title: "看谁喜欢我"
                    onClicked: head.discover.openLikesOnly()
                }
                GhostButton {
                    objectName: "emptyRefreshButton"
                    title: "刷新看看"
                    onClicked: head.discover.refresh()
                }
                GhostButton {
                    objectName: "emptyFilterButton"
                    title: "筛选"
                    onClicked: head.discover.openFilter()
                }
            }
        }
    }
}
