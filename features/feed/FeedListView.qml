import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI
import Vorn.Feed

// The posts as cards, built as they scroll into view, with the page's own
// parts (`headerPart`) above them, in one column at most 720 wide. Carries what the
// user does with a post: like, comments, a picture, a report.
ListView {
    id: root
    property var posts: []
    // No current row: a list builds its current row again when that row's
    // item goes, and hands it the focus wherever the focus was.
    currentIndex: -1
    property string emptyText
    property Component headerPart: null
    readonly property real columnWidth: Math.max(0, Math.min(720, width - 44))
    readonly property real columnX: (width - columnWidth) / 2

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

    // The page's parts above the cards grow as the feed arrives; until the
    // user scrolls, the list stays at its top so they are seen whole.
    property bool scrolledByUser: false
    onMovementStarted: root.scrolledByUser = true
    function stayAtTop() {
        if (!root.scrolledByUser)
            root.positionViewAtBeginning()
    }

    // The header, footer and cards reach the list by id: the list builds them
    // and Qt 6.4 builds no component bound to this file there (nor in a
    // sheet's Loader), so only those lines are let through.
    header: Item {
        width: root.width // qmllint disable unqualified
        height: topLoader.height + 22 + 14
        // Later, never while the list is still laying out.
        onHeightChanged: Qt.callLater(root.stayAtTop) // qmllint disable type unqualified
        Loader {
            id: topLoader
            x: root.columnX // qmllint disable unqualified
            y: 22
            width: root.columnWidth // qmllint disable unqualified
            sourceComponent: root.headerPart // qmllint disable unqualified
        }
    }

    footer: Item {
        width: root.width // qmllint disable unqualified
        height: (root.count === 0 ? empty.implicitHeight : 0) + 22 // qmllint disable unqualified
        EmptyBox {
            id: empty
            objectName: "feedEmpty"
            x: root.columnX // qmllint disable unqualified
            width: root.columnWidth // qmllint disable unqualified
            visible: root.count === 0 // qmllint disable unqualified
            text: root.emptyText // qmllint disable unqualified
            icon: "wind"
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
        width: root.width // qmllint disable unqualified
        height: card.height

        PostCard {
            id: card
            x: root.columnX // qmllint disable unqualified
            width: root.columnWidth // qmllint disable unqualified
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
            onLike: st.like(row.post) // qmllint disable unqualified
            onComment: st.openComments(row.post) // qmllint disable unqualified
            onImage: url => st.openViewer(url)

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
                onTriggered: st.openReport(row.post) // qmllint disable unqualified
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
