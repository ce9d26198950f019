pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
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
    HeadedList {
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

        // The page's head scrolls with the cards as the list's header.
        headerPart: Component {
            DiscoverHeader {
                width: scroller.width
                discover: st
                columnWidth: scroller.columnWidth
                cardsBelow: scroller.count > 0
            }
        }

        delegate: Item {
            id: line
            objectName: "discoverLine"
            required property var cards
            width: scroller.width
            height: cardRow.height

            Row {
                id: cardRow
                x: (line.width - scroller.columnWidth) / 2
                spacing: 12
                Repeater {
                    model: line.cards
                    delegate: DiscoverCardView {
                        id: card
                        required property var modelData
                        width: scroller.cellWidth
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
                        onSkip: st.pass(card.uid)
                        onLike: st.like(card.uid, card.nickname)
                        onProfile: st.openProfile(card.uid, card.nickname)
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
        page: Component { UserDetailView { uid: st.targetId; fallbackName: st.targetName } }
        onDismissed: st.clearTarget()
    }
}
