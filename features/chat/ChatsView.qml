pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI
import Vorn.Chat

// The messages tab: the signed-in user's conversations with the notices row,
// a local search and deleting after a confirmation. The list refreshes every
// 5 s while the page is mounted, also under an open conversation. A row opens
// its conversation through `open`.
Rectangle {
    id: page
    objectName: "ChatsView"
    color: C.bg
    signal open(string tid, string name)

    ChatsState {
        id: st
        objectName: "chatsState"
    }
    Component.onCompleted: st.start()

    // Rows are created as they scroll into view and dropped as they leave it,
    // so memory, avatar downloads and a refresh's work follow what is on
    // screen, not how many conversations there are. The page's head (title,
    // notices, search, empty card) scrolls with them as the list's header.
    HeadedList {
        id: list
        objectName: "chatList"
        anchors.fill: parent
        clip: true
        // The room above the title is the header's own: a list with no rows
        // puts its header at its top edge, leaving out a top margin.
        bottomMargin: 22
        spacing: 12
        // Only rows on screen exist: avatars load for those alone.
        cacheBuffer: 0
        // No current row: a list keeps its current item alive out of view.
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: st.threads
        readonly property real rowWidth: Math.min(720, page.width - 44)
        ScrollBar.vertical: KitScrollBar {}
        // A conversation added at the top is reached first, as it is drawn.
        DrawnOrder { target: list }
        // Deleted conversations, or a window grown taller, leave the view
        // where the longer list had it: back within what is there.
        function keepInBounds() { KitFocus.keepInBounds(list) }
        // Later, never while the list lays out.
        onContentHeightChanged: Later.call(list, "keepInBounds")
        onHeightChanged: Later.call(list, "keepInBounds")

        // The page's head scrolls with the rows as the list's header.
        headerPart: Component {
            ChatsHeader {
                width: list.width
                chats: st
                columnWidth: list.rowWidth
                gap: list.spacing
            }
        }

        delegate: Item {
            id: slot
            required property int index
            required property string tid
            required property string name
            required property string avatarUrl
            required property string preview
            required property string lastAt
            required property string badgeText
            required property string openTitle
            required property string spokenName
            required property string deleteName
            FocusItem.key: slot.tid
            width: list.width
            height: row.height

            Row {
                id: row
                readonly property int index: slot.index
                readonly property string tid: slot.tid
                readonly property string name: slot.name
                readonly property string avatarUrl: slot.avatarUrl
                readonly property string preview: slot.preview
                readonly property string lastAt: slot.lastAt
                readonly property string badgeText: slot.badgeText
                readonly property string openTitle: slot.openTitle
                readonly property string spokenName: slot.spokenName
                readonly property string deleteName: slot.deleteName
                width: list.rowWidth
                x: (slot.width - width) / 2
                spacing: 8

                CardButton {
                    id: card
                    objectName: "chatRow"
                    readonly property string rowTid: row.tid
                    width: row.width - 8 - deleteButton.width
                    padding: 12
                    title: row.name
                    accessibleName: row.spokenName
                    onClicked: page.open(row.tid, row.openTitle)
                    background: Rectangle {
                        color: C.card
                        radius: 13
                        border.color: C.line
                        border.width: 0.8
                        FocusRing { shown: card.visualFocus }
                    }
                    contentItem: Item {
                        implicitHeight: Math.max(42, lines.implicitHeight)
                        Avatar {
                            id: avatar
                            anchors.verticalCenter: parent.verticalCenter
                            url: row.avatarUrl
                            size: 42
                        }
                        Column {
                            id: lines
                            x: avatar.width + 11
                            width: parent.width - x
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 3
                            Item {
                                width: lines.width
                                height: nameText.implicitHeight
                                Text {
                                    id: nameText
                                    objectName: "chatRowName"
                                    width: parent.width - timeText.implicitWidth - 6
                                    text: row.name
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: AppFont.medium(14)
                                    color: C.ink
                                    textFormat: Text.PlainText
                                    // The row's own name says it.
                                    Accessible.ignored: true
                                }
                                Text {
                                    id: timeText
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.lastAt
                                    font: AppFont.small(10.5)
                                    color: C.sub
                                    textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                            Item {
                                width: lines.width
                                height: Math.max(previewText.implicitHeight, badge.height)
                                Text {
                                    id: previewText
                                    objectName: "chatRowPreview"
                                    width: parent.width - (badge.visible ? badge.width + 6 : 0)
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.preview
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: AppFont.body(12.5)
                                    color: C.sub
                                    textFormat: Text.PlainText
                                    // The row's own name says it.
                                    Accessible.ignored: true
                                }
                                Rectangle {
                                    id: badge
                                    objectName: "chatRowBadge"
                                    visible: row.badgeText !== ""
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: badgeLabel.implicitWidth + 12
                                    height: badgeLabel.implicitHeight + 3
                                    radius: height / 2
                                    color: C.brand
                                    Text {
                                        id: badgeLabel
                                        anchors.centerIn: parent
                                        text: row.badgeText
                                        font: AppFont.small(10)
                                        color: "white"
                                        textFormat: Text.PlainText
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                }
                            }
                        }
                    }
                }

                IconButton {
                    id: deleteButton
                    objectName: "chatDeleteButton"
                    width: 34
                    height: 34
                    y: (card.height - height) / 2
                    enabled: !st.deleting
                    tip: "删除会话"
                    accessibleName: row.deleteName
                    glyph: "trash"
                    glyphSize: 12
                    tint: C.sub
                    onClicked: st.askDelete(row.index)
                    // Round, on the card colour, like the row beside it.
                    background: Rectangle {
                        radius: 17
                        color: C.card
                        border.color: C.line
                        border.width: 0.8
                        FocusRing { shown: deleteButton.visualFocus }
                    }
                }
            }
        }
    }

    Sheet {
        id: noticesSheet
        objectName: "noticesSheet"
        shown: st.showNotices
        route: "notices"
        onDismissed: st.showNotices = false
    }
    AlertBox {
        id: deleteAlert
        objectName: "deleteChatAlert"
        shown: st.confirming
        title: "删除该会话？"
        message: "聊天记录会从你的列表移除，对方不会收到通知。"
        buttons: ["删除", "取消"]
        // Deleting cannot be undone: Return keeps the conversation.
        defaultButton: "取消"
        cancelButton: "取消"
        destructiveButton: "删除"
        onAnswered: b => {
            if (b === "删除")
                st.confirmDelete()
            else
                st.cancelDelete()
        }
    }
}
