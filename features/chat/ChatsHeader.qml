import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Chat

// The messages tab's head, above the conversations and scrolling with them:
// title, the notices row, the search and the empty card.
Item {
    id: head
    required property ChatsState chats
    // The rows' width, and the gap kept below the head while rows follow.
    required property real columnWidth
    required property real gap
    // The model's count, not the view's: the view changes its count
    // while it lays out again after this height changed.
    height: column.y + column.height + (head.chats.threads.count > 0 ? head.gap : 0)

    Column {
        id: column
        y: 22
        width: head.columnWidth
        x: (head.width - width) / 2
        spacing: 12

        PageTitle {
            width: column.width
            title: "消息"
            subtitle: head.chats.subtitle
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
            accessibleName: head.chats.noticeDot ? "系统通知，有未读" : "系统通知"
            onClicked: head.chats.showNotices = true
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
                            visible: head.chats.noticeDot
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
                text: head.chats.query
                onTextEdited: head.chats.query = text
            }
            ClusterCaret { target: searchField }
            // The field's text follows the query also after "清空".
            Connections {
                target: head.chats
                function onQueryChanged() {
                    if (searchField.text !== head.chats.query)
                        searchField.text = head.chats.query
                }
            }
            LinkButton {
                id: clearButton
                objectName: "chatSearchClear"
                visible: head.chats.showClear
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                title: "清空"
                textFont: AppFont.small(11)
                tint: C.sub
                // The button goes with the query: the focus stays in the search.
                onClicked: {
                    head.chats.clearQuery()
                    searchField.forceActiveFocus()
                }
            }
        }

        LoadStateView {
            page: head.chats
            name: "chats"
            width: column.width
            onRetry: head.chats.retry()
        }

        CardBox {
            objectName: "chatsEmptyCard"
            visible: head.chats.emptyText !== ""
            width: column.width
            EmptyBox {
                objectName: "chatsEmpty"
                text: head.chats.emptyText
                icon: head.chats.emptyIcon
            }
            Text {
                objectName: "chatsEmptyHint"
                text: head.chats.emptyHint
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
