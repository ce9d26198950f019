import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Me
import Vorn.Chat

// The messages tab: the signed-in user's conversations with the notices row,
// a local search and deleting after a confirmation. The list refreshes every
// 5 s while the page is mounted, also under an open conversation. A row opens
// its conversation through `open`.
Rectangle {
    id: page
    objectName: "ChatsView"
    color: C.bg
    signal open(double tid, string name)

    ChatsState {
        id: st
        objectName: "chatsState"
    }
    Component.onCompleted: st.start()

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 44
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        Column {
            id: column
            width: Math.min(720, page.width - 44)
            x: (page.width - width) / 2
            y: 22
            spacing: 12

            PageTitle {
                width: column.width
                title: "消息"
                subtitle: st.subtitle
            }

            Button {
                id: noticesRow
                objectName: "noticesRow"
                width: column.width
                leftPadding: 14
                rightPadding: 14
                topPadding: 12
                bottomPadding: 12
                text: "系统通知"
                Accessible.name: st.noticeDot ? "系统通知，有未读" : "系统通知"
                Keys.onReturnPressed: clicked()
                onClicked: st.showNotices = true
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
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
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
                // The field's text follows the query also after "清空".
                Connections {
                    target: st
                    function onQueryChanged() {
                        if (searchField.text !== st.query)
                            searchField.text = st.query
                    }
                }
                // "清空" hides itself: the keyboard goes back to the search field.
                Connections {
                    target: clearButton
                    function onClicked() { searchField.forceActiveFocus(Qt.TabFocusReason) }
                }
                Button {
                    id: clearButton
                    objectName: "chatSearchClear"
                    visible: st.showClear
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 2
                    text: "清空"
                    Accessible.name: text
                    Keys.onReturnPressed: clicked()
                    onClicked: st.clearQuery()
                    contentItem: Text {
                        text: clearButton.text
                        font: AppFont.small(11)
                        color: C.sub
                        textFormat: Text.PlainText
                    }
                    background: Rectangle {
                        color: "transparent"
                        radius: 4
                        FocusRing { shown: clearButton.visualFocus }
                    }
                }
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

            Repeater {
                model: st.threads
                delegate: Row {
                    id: row
                    required property int index
                    required property var tid
                    required property string name
                    required property string avatarUrl
                    required property string preview
                    required property string lastAt
                    required property string badgeText
                    required property string openTitle
                    width: column.width
                    spacing: 8

                    Button {
                        id: card
                        objectName: "chatRow"
                        readonly property var rowTid: row.tid
                        width: row.width - 8 - deleteButton.width
                        padding: 12
                        text: row.name
                        Accessible.name: row.name + "，" + row.preview
                        Keys.onReturnPressed: clicked()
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
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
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
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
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

                    Button {
                        id: deleteButton
                        objectName: "chatDeleteButton"
                        width: 34
                        height: 34
                        y: (card.height - height) / 2
                        padding: 0
                        enabled: !st.deleting
                        text: "删除会话"
                        Accessible.name: text
                        ToolTip.visible: hovered
                        ToolTip.text: text
                        ToolTip.delay: 500
                        Keys.onReturnPressed: clicked()
                        onClicked: st.askDelete(row.index)
                        contentItem: IconGlyph {
                            name: "trash"
                            size: 12
                            color: C.sub
                            opacity: deleteButton.enabled ? 1 : 0.45
                        }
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
    }

    Sheet {
        id: noticesSheet
        objectName: "noticesSheet"
        page: Component { NoticesView {} }
        onDismissed: st.showNotices = false
    }
    AlertBox {
        id: deleteAlert
        objectName: "deleteChatAlert"
        title: "删除该会话？"
        message: "聊天记录会从你的列表移除，对方不会收到通知。"
        buttons: ["删除", "取消"]
        defaultButton: "删除"
        cancelButton: "取消"
        destructiveButton: "删除"
        onAnswered: b => {
            if (b === "删除")
                st.confirmDelete()
            else
                st.cancelDelete()
        }
    }
    Connections {
        target: st
        function onShowNoticesChanged() {
            if (st.showNotices)
                noticesSheet.open()
            else
                noticesSheet.close()
        }
        function onConfirmTargetChanged() {
            if (st.confirming)
                deleteAlert.open()
            else
                deleteAlert.close()
        }
    }
}
