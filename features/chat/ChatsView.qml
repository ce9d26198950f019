import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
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
    ListView {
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
        onContentHeightChanged: Qt.callLater(list.keepInBounds) // qmllint disable type
        onHeightChanged: Qt.callLater(list.keepInBounds) // qmllint disable type

        // The list builds its header and rows and gives them nothing of the
        // page, and Qt 6.4 builds no component bound to this file there, so
        // they reach the page's state and the list's sizes by id: only those
        // lines are let through.
        // qmllint disable unqualified
        header: Item {
            width: list.width
            // The model's count, not the view's: the view changes its count
            // while it lays out again after this height changed.
            height: column.y + column.height + (st.threads.count > 0 ? list.spacing : 0)

            Column {
                id: column
                y: 22
                width: list.rowWidth
                x: (list.width - width) / 2
                spacing: 12

                PageTitle {
                    width: column.width
                    title: "消息"
                    subtitle: st.subtitle
                }

                CardButton {
                    id: noticesRow
                    objectName: "noticesRow"
                    width: column.width
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 12
                    title: "系统通知"
                    accessibleName: st.noticeDot ? "系统通知，有未读" : "系统通知"
                    onClicked: st.showNotices = true
                    // The card's hairline edge, which the kit's plain card fill lacks.
                    background: Rectangle {
                        color: C.card
                        radius: 12
                        border.color: C.line
                        border.width: 0.8
                        FocusRing { shown: noticesRow.visualFocus }
                    }
                    contentItem: Item {
                        implicitHeight: noticeText.implicitHeight
                        IconGlyph {
                            id: bell
                            width: 22
                            anchors.verticalCenter: parent.verticalCenter
                            name: "bell"
                            size: 13
                            color: C.brand
                        }
                        Column {
                            id: noticeText
                            x: bell.width + 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Row {
                                spacing: 6
                                Text {
                                    text: "系统通知"
                                    font: AppFont.medium(13.5)
                                    color: C.ink
                                    textFormat: Text.PlainText
                                    // The row's own name says it.
                                    Accessible.ignored: true
                                }
                                Rectangle {
                                    objectName: "noticeDot"
                                    visible: st.noticeDot
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 6
                                    height: 6
                                    radius: 3
                                    color: C.brand
                                }
                            }
                            Text {
                                text: "活动、审核结果与安全提醒"
                                font: AppFont.small(11)
                                color: C.sub
                                textFormat: Text.PlainText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        IconGlyph {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: 10.5
                            color: C.sub
                        }
                    }
                }

                Rectangle {
                    id: searchBox
                    width: column.width
                    height: Math.max(searchField.implicitHeight, clearButton.implicitHeight) + 16
                    color: C.card
                    radius: 10
                    border.color: searchField.activeFocus ? C.brand : C.line
                    border.width: searchField.activeFocus ? 1.5 : 0.8

                    IconGlyph {
                        id: searchIcon
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 12
                        color: C.sub
                    }
                    TextField {
                        id: searchField
                        objectName: "chatSearchField"
                        anchors.left: searchIcon.right
                        anchors.leftMargin: 8
                        anchors.right: clearButton.visible ? clearButton.left : parent.right
                        anchors.rightMargin: clearButton.visible ? 8 : 12
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 0
                        placeholderText: "搜昵称或聊天内容"
                        placeholderTextColor: C.sub
                        color: C.ink
                        font: AppFont.body(12.5)
                        background: null
                        Accessible.name: placeholderText
                        text: st.query
                        onTextEdited: st.query = text
                    }
                    ClusterCaret { target: searchField }
                    // The field's text follows the query also after "清空".
                    Connections {
                        target: st
                        function onQueryChanged() {
                            if (searchField.text !== st.query)
                                searchField.text = st.query
                        }
                    }
                    LinkButton {
                        id: clearButton
                        objectName: "chatSearchClear"
                        visible: st.showClear
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        title: "清空"
                        textFont: AppFont.small(11)
                        tint: C.sub
                        // The button goes with the query: the focus stays in the search.
                        onClicked: {
                            st.clearQuery()
                            searchField.forceActiveFocus()
                        }
                    }
                }

                LoadStateView {
                    page: st
                    name: "chats"
                    width: column.width
                    onRetry: st.retry()
                }

                CardBox {
                    objectName: "chatsEmptyCard"
                    visible: st.emptyText !== ""
                    width: column.width
                    EmptyBox {
                        objectName: "chatsEmpty"
                        text: st.emptyText
                        icon: st.emptyIcon
                    }
                    Text {
                        objectName: "chatsEmptyHint"
                        text: st.emptyHint
                        font: AppFont.small(12)
                        color: C.sub
                        textFormat: Text.PlainText
                        bottomPadding: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }
        }
        // qmllint enable unqualified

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
            width: list.width // qmllint disable unqualified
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
                width: list.rowWidth // qmllint disable unqualified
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
                    onClicked: page.open(row.tid, row.openTitle) // qmllint disable unqualified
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
                    enabled: !st.deleting // qmllint disable unqualified
                    tip: "删除会话"
                    accessibleName: row.deleteName
                    glyph: "trash"
                    glyphSize: 12
                    tint: C.sub
                    onClicked: st.askDelete(row.index) // qmllint disable unqualified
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
