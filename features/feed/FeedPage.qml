import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Feed

// Qt 6.4 cannot bind this file's components to it (a bound component fails in a
// Loader or a sheet), and without that its qmllint cannot see the ids the
// components use; checked again once the pragma can be set.
// qmllint disable unqualified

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
                            onClicked: composerSheet.open()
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
                        chosen: st.seg === 0
                        onClicked: st.seg = 0
                    }
                    RadioChip {
                        objectName: "segmentMine"
                        title: "我的"
                        chosen: st.seg === 1
                        onClicked: st.seg = 1
                    }
                }
                RankingCard {
                    rows: st.ranking
                    empty: st.rankingEmpty
                    emptyText: st.rankingEmptyText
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
