pragma ComponentBehavior: Bound
import QtQuick
import Vorn.UI
import Vorn.Feed

// The moments tab: title and "发布", the 广场 / 我的 switch, the day's gift
// ranking and the chosen segment's posts. Built anew each time the tab is
// chosen, so it always opens on 广场.
Rectangle {
    id: page
    objectName: "FeedPage"
    color: C.bg

    FeedPageState {
        id: st
        objectName: "feedPageState"
    }
    Component.onCompleted: st.appear()

    FeedListView {
        id: list
        anchors.fill: parent
        posts: st.posts
        emptyText: st.emptyText
        loadState: st
        onRetryRequested: st.retry()
        // The page's head scrolls with the posts as the list's header.
        headerPart: Component {
            FeedHeader {
                width: list.width
                feed: st
                columnWidth: list.columnWidth
                onPublish: composerSheet.open()
            }
        }
    }

    Sheet {
        id: composerSheet
        objectName: "composerSheet"
        page: Component { ComposerSheet {} }
    }
}
