import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI
import Vorn.Feed

// Qt 6.4 cannot bind this file's components to it (a bound component fails in a
// Loader or a sheet), and without that its qmllint cannot see the ids the
// components use; checked again once the pragma can be set.
// qmllint disable unqualified

// The posts as cards, built as they scroll into view, with the page's own
// parts (`headerPart`) above them, in one column at most 720 wide. Carries what the
// user does with a post: like, comments, a picture, a report.
ListView {
    id: root
    property var posts: []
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

    header: Item {
        width: root.width
        height: topLoader.height + 22 + 14
        // Later, never while the list is still laying out.
        onHeightChanged: Qt.callLater(root.stayAtTop) // qmllint disable type
        Loader {
            id: topLoader
            x: root.columnX
            y: 22
            width: root.columnWidth
            sourceComponent: root.headerPart
        }
    }

    footer: Item {
        width: root.width
        height: (root.count === 0 ? empty.implicitHeight : 0) + 22
        EmptyBox {
            id: empty
            objectName: "feedEmpty"
            x: root.columnX
            width: root.columnWidth
            visible: root.count === 0
            text: root.emptyText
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

        width: root.width
        height: card.height

        PostCard {
            id: card
            x: root.columnX
            width: root.columnWidth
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
            onLike: st.like(row.post)
            onComment: st.openComments(row.post)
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
                onTriggered: st.openReport(row.post)
            }
        }
    }

    Sheet {
        id: commentSheet
        objectName: "commentSheet"
        property var target
        page: Component {
            CommentSheet { post: commentSheet.target }
        }
        onDismissed: st.closeComments()
    }
    Sheet {
        id: viewerSheet
        objectName: "viewerSheet"
        property string url
        page: Component {
            ImageViewerSheet { url: viewerSheet.url }
        }
        onDismissed: st.closeViewer()
    }
    Sheet {
        id: reportSheet
        objectName: "reportSheet"
        property string targetId
        property string targetName
        page: Component {
            ReportReasonSheet {
                kind: "post"
                targetId: reportSheet.targetId
                targetName: reportSheet.targetName
            }
        }
        onDismissed: st.closeReport()
    }
}
