pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Feed

// The moments tab's head, above the posts and scrolling with them: title
// and "发布", the 广场 / 我的 switch and the day's gift ranking.
Item {
    id: head
    required property FeedPageState feed
    // The posts' column.
    required property real columnWidth
    // "发布": the page opens its composer.
    signal publish()
    height: column.y + column.height + 14

    ColumnLayout {
        id: column
        y: 22
        x: (head.width - width) / 2
        width: head.columnWidth
        spacing: 14
        PageTitle {
            title: "动态"
            subtitle: "用一句话记录今天"
            trailing: Component {
                GhostButton {
                    objectName: "publishButton"
                    title: "发布"
                    Accessible.name: "发布"
                    onClicked: head.publish()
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
                chosen: head.feed.seg === 0
                onClicked: head.feed.seg = 0
            }
            RadioChip {
                objectName: "segmentMine"
                title: "我的"
                chosen: head.feed.seg === 1
                onClicked: head.feed.seg = 1
            }
        }
        RankingCard {
            // Its empty line is news only once the posts have loaded.
            visible: head.feed.hasLoaded
            rows: head.feed.ranking
            empty: head.feed.rankingEmpty
            emptyText: head.feed.rankingEmptyText
        }
    }
}
