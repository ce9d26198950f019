import QtQuick
import QtQuick.Controls.Basic
import Vorn.Core
import Vorn.UI
import Vorn.Feed

// The posts as cards, built as they scroll into view, with the page's own
// head (`headerPart`, sizing itself to the list's width and its posts'
// column) above them, in one column at most 720 wide. Carries what the user
// does with a post: like, comments, a picture, a report.
HeadedList {
    id: root
    property var posts: []
    // No current row: a list builds its current row again when that row's
    // item goes, and hands it the focus wherever the focus was.
    currentIndex: -1
    property string emptyText
    // The page's state: whether the posts have loaded, or failed to. Without
    // one, no posts are simply no posts.
    property PageState loadState: null
    // "重试" after a failed first load.
    signal retryRequested()
    readonly property real columnWidth: Math.max(0, Math.min(720, width - 44))
    readonly property real columnX: (width - columnWidth) / 2
    // What the rows act through; they read it from their list.
    readonly property FeedState feed: st

    objectName: "feedList"
    clip: true
    spacing: 12
    boundsBehavior: Flickable.StopAtBounds
    model: st.rows
    ScrollBar.vertical: KitScrollBar {
        objectName: "feedScrollBar"
    }
    // A post added at the top is reached first, as it is drawn.
    DrawnOrder { target: root }

    FeedState {
        id: st
        objectName: "feedState"
        posts: root.posts
        onCommentTargetChanged: {
            if (st.hasCommentTarget) {
                commentSheet.target = st.commentTarget
                commentSheet.open()
            }
        }
        onViewerChanged: {
            if (st.hasViewer) {
                viewerSheet.url = st.viewer
                viewerSheet.open()
            }
        }
        onReportTargetChanged: {
            if (st.hasReportTarget) {
                reportSheet.targetId = st.reportId
                reportSheet.targetName = st.reportName
                reportSheet.open()
            }
        }
    }

    // The page's head grows as the feed arrives; until the user scrolls,
    // the list stays at its top so it is seen whole.
    property bool scrolledByUser: false
    onMovementStarted: root.scrolledByUser = true
    function stayAtTop() {
        if (!root.scrolledByUser)
            root.positionViewAtBeginning()
    }
    Connections {
        target: root.headerItem
        // Later, never while the list is still laying out.
        function onHeightChanged() { Later.call(root, "stayAtTop") }
    }

    // The list builds its footer and rows in a context of its own and gives
    // them nothing of this file: they read the list through ListView.view.
    // Without posts, the footer tells how their load went, and the empty text
    // only once they have loaded.
    footer: Item {
        id: foot
        width: (foot.ListView.view as FeedListView) ? (foot.ListView.view as FeedListView).width : 0
        height: (noPosts.visible ? noPosts.implicitHeight : 0) + 22
        Column {
            id: noPosts
            x: (foot.ListView.view as FeedListView) ? (foot.ListView.view as FeedListView).columnX : 0
            width: (foot.ListView.view as FeedListView) ? (foot.ListView.view as FeedListView).columnWidth : 0
            visible: (foot.ListView.view as FeedListView) !== null && (foot.ListView.view as FeedListView).count === 0
            LoadStateView {
                page: (foot.ListView.view as FeedListView) ? (foot.ListView.view as FeedListView).loadState : null
                name: "feed"
                width: noPosts.width
                onRetry: (foot.ListView.view as FeedListView).retryRequested()
            }
            EmptyBox {
                objectName: "feedEmpty"
                width: noPosts.width
                visible: (foot.ListView.view as FeedListView) !== null && (!(foot.ListView.view as FeedListView).loadState || (foot.ListView.view as FeedListView).loadState.hasLoaded)
                text: (foot.ListView.view as FeedListView) ? (foot.ListView.view as FeedListView).emptyText : ""
                icon: "wind"
            }
        }
    }

    delegate: Item {
        id: row
        required property var post
        required property bool likeBusy
        required property string name
        required property string avatarUrl
        required property string pill
        required property var metaItems
        required property string body
        required property var pictures
        required property bool liked
        required property string likeIcon
        required property string likeCount
        required property string likeName
        required property string commentLabel
        required property string commentName
        required property string gifts


        FocusItem.key: row.post.id
        width: (row.ListView.view as FeedListView) ? (row.ListView.view as FeedListView).width : 0
        height: card.height

        PostCard {
            id: card
            x: (row.ListView.view as FeedListView) ? (row.ListView.view as FeedListView).columnX : 0
            width: (row.ListView.view as FeedListView) ? (row.ListView.view as FeedListView).columnWidth : 0
            name: row.name
            avatarUrl: row.avatarUrl
            pill: row.pill
            metaItems: row.metaItems
            body: row.body
            pictures: row.pictures
            liked: row.liked
            likeIcon: row.likeIcon
            likeCount: row.likeCount
            likeName: row.likeName
            commentLabel: row.commentLabel
            commentName: row.commentName
            gifts: row.gifts
            likeBusy: row.likeBusy
            onLike: (row.ListView.view as FeedListView).feed.like(row.post)
            onComment: (row.ListView.view as FeedListView).feed.openComments(row.post)
            onImage: url => (row.ListView.view as FeedListView).feed.openViewer(url)

            // The card's context menu, offered on every card.
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => menu.popup(card, point.position)
            }
            Keys.onMenuPressed: menu.popup(card, 0, 0)
        }
        KitMenu {
            id: menu
            objectName: "postMenu"
            KitMenuItem {
                objectName: "reportPostItem"
                text: "举报该动态"
                onTriggered: (row.ListView.view as FeedListView).feed.openReport(row.post)
            }
        }
    }

    Sheet {
        id: commentSheet
        objectName: "commentSheet"
        property var target
        page: Component { CommentSheet {} }
        pageProperties: ({ post: commentSheet.target })
        onDismissed: st.closeComments()
    }
    Sheet {
        id: viewerSheet
        objectName: "viewerSheet"
        property string url
        page: Component { ImageViewerSheet {} }
        pageProperties: ({ url: viewerSheet.url })
        onDismissed: st.closeViewer()
    }
    Sheet {
        id: reportSheet
        objectName: "reportSheet"
        property string targetId
        property string targetName
        page: Component { ReportReasonSheet {} }
        pageProperties: ({ kind: "post", targetId: reportSheet.targetId, targetName: reportSheet.targetName })
        onDismissed: st.closeReport()
    }
}
