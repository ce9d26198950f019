import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Discover

// The meet tab 遇见: the quota line, today's card, the actions, the match
// strip, the filter tags and the recommendation cards, or the empty state.
Rectangle {
    id: page
    objectName: "DiscoverView"
    color: C.bg

    DiscoverState {
        id: st
        objectName: "discoverState"
    }
    DiscoverDeckModel {
        id: deck
        objectName: "discoverDeck"
    }
    // A person pushed into another line of cards keeps the focus.
    DeckFocus {
        deck: deck
        list: scroller
    }

    Component.onCompleted: st.appear()

    // Lines of cards are created as they scroll into view, so a deck of
    // thousands costs what one screen of cards costs. Everything above the
    // cards scrolls with them as the list's header.
    ListView {
        id: scroller
        objectName: "discoverScroller"
        anchors.fill: parent
        // The room above the title is the header's own: a list with no rows
        // puts its header at its top edge, leaving out a top margin, and the
        // title would then sit under the edge.
        bottomMargin: 22
        spacing: 12
        // Only lines on screen exist: avatars load for those alone.
        cacheBuffer: 0
        // No current row: a list keeps its current item alive out of view.
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: !st.showEmpty && !st.showLoading ? deck : null
        readonly property real columnWidth: Math.min(scroller.width, 900) - 44
        readonly property real cellWidth: st.cellWidthFor(columnWidth)
        ScrollBar.vertical: KitScrollBar {}
        // Lines of cards are reached in the order they are drawn.
        DrawnOrder { target: scroller }
        // A resized window lays the deck out in another number of columns:
        // the page stays at its top or its end where the person left it, and
        // otherwise within what is there (a deck that shrank, a taller window).
        EdgeKeeper {
            target: scroller
            prefer: EdgeKeeper.Beginning
        }

        Binding {
            target: deck
            property: "columns"
            value: st.columnsFor(scroller.columnWidth)
        }

        // The list builds its header and lines and gives them nothing of the
        // page, and Qt 6.4 cannot build a component bound to this file there
        // (nor in a sheet's Loader), so they reach the page's state and the
        // list's sizes by id: only those lines are let through.
        // qmllint disable unqualified
        header: Item {
            width: scroller.width
            height: column.y + column.height + (scroller.count > 0 ? 14 : 0)

            Column {
                id: column
                y: 22
                width: scroller.columnWidth
                x: (scroller.width - width) / 2
                spacing: 14

                PageTitle {
                    objectName: "discoverTitle"
                    width: column.width
                    title: "遇见"
                    subtitle: st.subtitle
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
                        onClicked: st.openFilter()
                    }
                    GhostButton {
                        objectName: "compatButton"
                        title: "契合度分析"
                        onClicked: st.openCompat()
                    }
                    GhostButton {
                        objectName: "likesButton"
                        title: st.likesTitle
                        onClicked: st.openLikes()
                    }
                    Item { Layout.fillWidth: true }
                    GhostButton {
                        objectName: "shuffleButton"
                        title: "换一批"
                        onClicked: st.shuffle()
                    }
                }

                EnergyStrip {
                    width: column.width
                    matches: AppState.matches
                    disabled: false
                    onOpen: st.openCompat()
                }

                Row {
                    objectName: "filterTags"
                    width: column.width
                    spacing: 6
                    Pill {
                        objectName: "seekTag"
                        text: st.seekTag
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Pill {
                        objectName: "ageTag"
                        text: st.ageTag
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Pill {
                        objectName: "cityTag"
                        visible: st.cityTag
                        text: "同城优先"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Pill {
                        objectName: "baziTag"
                        visible: st.baziTag
                        text: "契合度参考"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Item {
                    objectName: "discoverLoading"
                    visible: st.showLoading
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
                    visible: st.showEmpty
                    width: column.width
                    spacing: 12
                    bottomPadding: 20
                    EmptyBox {
                        objectName: "discoverEmptyBox"
                        width: parent.width
                        icon: "sparkles"
                        text: st.emptyText
                    }
                    Text {
                        objectName: "discoverEmptyHint"
                        visible: st.emptyHint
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
                            onClicked: st.openCompat()
                        }
                        GhostButton {
                            objectName: "emptyLikesButton"
                            title: "看谁喜欢我"
                            onClicked: st.openLikesOnly()
                        }
                        GhostButton {
                            objectName: "emptyRefreshButton"
                            title: "刷新看看"
                            onClicked: st.refresh()
                        }
                        GhostButton {
                            objectName: "emptyFilterButton"
                            title: "筛选"
                            onClicked: st.openFilter()
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified

        delegate: Item {
            id: line
            objectName: "discoverLine"
            required property var cards
            width: scroller.width // qmllint disable unqualified
            height: cardRow.height

            Row {
                id: cardRow
                x: (line.width - scroller.columnWidth) / 2 // qmllint disable unqualified
                spacing: 12
                Repeater {
                    model: line.cards
                    delegate: DiscoverCardView {
                        id: card
                        required property var modelData
                        width: scroller.cellWidth // qmllint disable unqualified
                        uid: card.modelData.uid
                        nickname: card.modelData.nickname
                        name: card.modelData.name
                        avatarUrl: card.modelData.avatarUrl
                        verified: card.modelData.verified
                        meta: card.modelData.meta
                        badge: card.modelData.badge
                        bio: card.modelData.bio
                        label: card.modelData.label
                        overlap: card.modelData.overlap
                        summary: card.modelData.summary
                        skipName: card.modelData.skipName
                        likeName: card.modelData.likeName
                        profileName: card.modelData.profileName
                        onSkip: st.pass(card.uid) // qmllint disable unqualified
                        onLike: st.like(card.uid, card.nickname) // qmllint disable unqualified
                        onProfile: st.openProfile(card.uid, card.nickname) // qmllint disable unqualified
                    }
                }
            }
        }
    }

    // The page's sheets, each following its flag in the page state; closing
    // one by any means clears that flag.
    Sheet {
        id: filterSheet
        objectName: "filterSheet"
        shown: st.filterOpen
        page: Component { DiscoverFilterView {} }
        onDismissed: st.filterOpen = false
    }
    Sheet {
        id: likesSheet
        objectName: "likesSheet"
        shown: st.likesOpen
        page: Component { LikesPage {} }
        onDismissed: st.likesOpen = false
    }
    Sheet {
        id: compatSheet
        objectName: "compatSheet"
        shown: st.compatOpen
        route: "compat"
        onDismissed: st.compatOpen = false
    }
    Sheet {
        id: profileSheet
        objectName: "profileSheet"
        shown: st.hasTarget
        // The page loads its person as it starts, before pageProperties would
        // reach it, and a route could read the person before this binding
        // has the new one (the sheet opens on the same change).
        page: Component { UserDetailView { uid: st.targetId; fallbackName: st.targetName } } // qmllint disable unqualified
        onDismissed: st.clearTarget()
    }
}
