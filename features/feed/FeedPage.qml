import QtQuick
import QtQuick.Layouts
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
        // The list's Loader builds the header and gives it nothing, and Qt 6.4
        // cannot load a component bound to this file, so the header reaches the
        // page's state by id: those lines alone are let through.
        headerPart: Component {
            ColumnLayout {
                spacing: 14
                PageTitle {
                    title: "动态"
                    subtitle: "用一句话记录今天"
                    trailing: Component {
                        GhostButton {
                            objectName: "publishButton"
                            title: "发布"
                            Accessible.name: "发布"
                            onClicked: composerSheet.open() // qmllint disable unqualified
                        }
                    }
                }
                Row {
                    spacing: 8
                    // The two choices read as one group, named by the page.
                    Accessible.role: Accessible.Grouping
                    Accessible.name: "动态"
                    RadioChip {
                        objectName: "segmentSquare"
                        title: "广场"
                        chosen: st.seg === 0 // qmllint disable unqualified
                        onClicked: st.seg = 0 // qmllint disable unqualified
                    }
                    RadioChip {
                        objectName: "segmentMine"
                        title: "我的"
                        chosen: st.seg === 1 // qmllint disable unqualified
                        onClicked: st.seg = 1 // qmllint disable unqualified
                    }
                }
                RankingCard {
                    // Its empty line is news only once the posts have loaded.
                    visible: st.hasLoaded // qmllint disable unqualified
                    rows: st.ranking // qmllint disable unqualified
                    empty: st.rankingEmpty // qmllint disable unqualified
                    emptyText: st.rankingEmptyText // qmllint disable unqualified
                }
            }
        }
    }

    Sheet {
        id: composerSheet
        objectName: "composerSheet"
        page: Component { ComposerSheet {} }
    }
}
