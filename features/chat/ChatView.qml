import QtQuick
import QtQuick.Controls.Basic
import Vorn.Core
import Vorn.UI
import Vorn.Chat

// One open conversation, laid over the tab page by the shell: the header with
// the way back and the person's buttons, the messages on the skin's board
// (kept current by ChatState's poll and socket), the gift bar once the gifts
// have loaded, and the input bar. Its sheets and alerts follow the state's
// flags. A page serves one conversation for its whole life; the shell builds
// a new one for another id. `back` closes it (also after a block or a delete).
Rectangle {
    id: page
    objectName: "ChatView"
    property string tid
    property string title: ""
    readonly property ChatState chat: st
    signal back()

    color: C.bg

    ChatState {
        id: st
        objectName: "chatState"
        tid: page.tid
        title: page.title
        onCloseRequested: page.back()
        onNewestArrived: messageList.followNewest()
    }
    // Opened: the keyboard lands in the input field.
    Component.onCompleted: {
        st.start()
        field.forceActiveFocus()
    }
    Component.onDestruction: st.stop()

    // --- Header ---
    Rectangle {
        id: header
        width: parent.width
        height: Math.max(headerRow.implicitHeight, iconRow.implicitHeight) + 24
        color: C.card

        Row {
            id: headerRow
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            LinkButton {
                id: backButton
                objectName: "chatBackButton"
                anchors.verticalCenter: parent.verticalCenter
                padding: 2
                title: "返回消息"
                onClicked: page.back()
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    FocusRing { shown: backButton.visualFocus }
                }
                contentItem: Row {
                    spacing: 3
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.left"
                        size: 13
                        color: C.ink
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "返回消息"
                        font: AppFont.small(11)
                        color: C.sub
                        textFormat: Text.PlainText
                    }
                }
            }
            Avatar {
                objectName: "chatAvatar"
                anchors.verticalCenter: parent.verticalCenter
                url: st.peerAvatar
                size: 32
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    objectName: "chatTitle"
                    text: "聊天"
                    font: AppFont.medium(14)
                    color: C.ink
                    textFormat: Text.PlainText
                    // The page's title, which a reader jumps to.
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "chatAge"
                    visible: st.ageLine !== ""
                    text: st.ageLine
                    font: AppFont.small(10.5)
                    color: C.sub
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "chatCompat"
                    text: st.compatLine
                    font: AppFont.small(10.5)
                    color: C.sub
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Row {
            id: iconRow
            objectName: "chatHeaderButtons"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            visible: st.hasPeer
            spacing: 10
            IconButton {
                objectName: "chatProfileButton"
                glyph: "person.crop.circle"
                tip: "查看对方资料"
                enabled: st.peerReady
                onClicked: st.openDetail()
            }
            IconButton {
                objectName: "chatCompatButton"
                glyph: "chart.bar.doc.horizontal"
                tip: "契合度报告"
                enabled: st.peerReady
                onClicked: st.openCompatReport()
            }
            IconButton {
                objectName: "chatMoreButton"
                glyph: "ellipsis.circle"
                tip: "更多"
                onClicked: st.showMore = true
            }
        }
    }
    Rectangle {
        id: topLine
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: C.line
    }

    // --- Messages, on the skin's board ---
    Rectangle {
        id: board
        objectName: "chatBoard"
        anchors.top: topLine.bottom
        anchors.bottom: giftLine.top
        width: parent.width
        color: SkinTokens.boardBg(AppState.skinBoard)
        clip: true

        LoadStateView {
            name: "chatHistory"
            loading: st.historyLoading
            failed: st.historyFailed
            error: st.historyError
            failTitle: "聊天记录加载失败"
            failIcon: "exclamationmark.bubble"
            centered: true
            width: parent.width
            y: st.historyLoading ? 0 : 42
            height: st.historyLoading ? parent.height : implicitHeight
            onRetry: st.reload()
        }
        Column {
            id: emptyState
            objectName: "chatEmptyState"
            visible: st.historyEmpty
            width: parent.width
            topPadding: 42
            spacing: 8
            EmptyBox {
                width: parent.width
                height: implicitHeight
                text: "还没有聊天记录"
                icon: "hand.wave"
            }
            Text {
                objectName: "chatGreeting"
                anchors.horizontalCenter: parent.horizontalCenter
                text: st.greeting
                font: AppFont.small(12)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            GhostButton {
                objectName: "chatFirstMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                title: "发第一条消息"
                onClicked: field.forceActiveFocus()
            }
        }

        ListView {
            id: messageList
            objectName: "messageList"
            // No current row: a list builds its current row again when that row's
            // item goes, and hands it the focus wherever the focus was.
            currentIndex: -1
            anchors.fill: parent
            visible: st.messageCount > 0
            spacing: 10
            leftMargin: 16
            rightMargin: 16
            boundsBehavior: Flickable.StopAtBounds
            model: st.messages
            header: Item { height: 16 }
            footer: Item { height: 16 }
            ScrollBar.vertical: KitScrollBar {}
            // Rows made while scrolling up come after the newer ones: a reader
            // and Tab still meet them in the order they are drawn.
            DrawnOrder { target: messageList }

            // True from the newest message's arrival until the last row has slid
            // into view (the slide waits a turn for the row's layout); a test
            // waits for it to end.
            readonly property bool following: messageList.slideAsked || follow.running
            property bool slideAsked: false

            // While the newest message is in view it stays there when the area
            // grows shorter (the gift bar appears, the window shrinks) or its
            // rows grow; scrolled up, the list keeps its place.
            EdgeKeeper {
                id: edges
                target: messageList
                prefer: EdgeKeeper.End
                paused: follow.running
            }

            // The last row slides against the bottom edge (0.15 s, ease-out).
            function followNewest() {
                edges.holdEnd()
                messageList.slideAsked = true
                Later.call(messageList, "slideToEnd")
            }
            // Once the new row is laid out.
            function slideToEnd() {
                const from = messageList.contentY
                messageList.positionViewAtEnd()
                const to = messageList.contentY
                if (Math.abs(to - from) >= 1) {
                    messageList.contentY = from
                    follow.to = to
                    follow.restart()
                }
                messageList.slideAsked = false
            }
            NumberAnimation {
                id: follow
                target: messageList
                property: "contentY"
                duration: 150
                easing.type: Easing.OutCubic
                onFinished: {
                    edges.holdEnd()
                    messageList.positionViewAtEnd()
                }
            }

            // The lines reach the list and the page's state by id: Qt 6.4 builds a
            // list's header and footer in a context of their own, which refuses a
            // component bound to this file, and margins in their place do not keep
            // the newest line whole at the end.
            delegate: MessageBubble {
                id: bubble
                required property int index
                required property var model
                width: messageList.width - messageList.leftMargin - messageList.rightMargin // qmllint disable unqualified
                msgId: model.msgId
                kind: model.kind
                body: model.body
                mine: model.mine
                whenText: model.whenText
                isImage: model.isImage
                imageUrl: model.imageUrl
                peerAvatar: st.peerAvatar // qmllint disable unqualified
                peerName: st.peerName // qmllint disable unqualified
                bubbleKey: AppState.skinBubble
                fontKey: AppState.skinFont
                boardKey: AppState.skinBoard
                onActivated: st.openMessage(bubble.index) // qmllint disable unqualified
            }
        }
    }

    // --- Gift bar between two hairlines (they touch while it is absent) ---
    Rectangle {
        id: giftLine
        anchors.bottom: giftBar.top
        width: parent.width
        height: 1
        color: C.line
    }
    Rectangle {
        id: giftBar
        objectName: "chatGiftBar"
        anchors.bottom: bottomLine.top
        width: parent.width
        visible: st.giftBar.length > 0
        height: visible ? chips.implicitHeight + 16 : 0
        color: C.card

        Flickable {
            anchors.fill: parent
            contentWidth: chips.implicitWidth + 28
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chips
                x: 14
                y: 8
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "送礼物"
                    font: AppFont.small(11)
                    color: C.sub
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Repeater {
                    id: giftChips
                    model: st.giftBar
                    delegate: CapsuleButton {
                        id: chip
                        required property var modelData
                        required property int index
                        objectName: "chatGiftChip"
                        FocusItem.key: chip.modelData.key
                        enabled: chip.modelData.enabled
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 5
                        bottomPadding: 5
                        title: chip.modelData.name
                        accessibleName: chip.modelData.name + " " + chip.modelData.priceText
                        onClicked: st.sendGiftAt(chip.index) // qmllint disable unqualified
                        contentItem: Row {
                            spacing: 5
                            opacity: chip.enabled ? 1 : 0.45
                            IconGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "gift.fill"
                                size: 10
                                color: C.brand
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.name
                                font: AppFont.small(11.5)
                                color: C.brand
                                textFormat: Text.PlainText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.priceText
                                font: AppFont.small(10)
                                color: C.brand
                                opacity: 0.7
                                textFormat: Text.PlainText
                            }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: C.brandSoft
                            FocusRing { shown: chip.visualFocus }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        id: bottomLine
        anchors.bottom: inputBar.top
        width: parent.width
        height: 1
        color: C.line
    }

    // --- Input bar ---
    Rectangle {
        id: inputBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: field.implicitHeight + 28
        color: C.card

        ImagePicker {
            id: picker
            limit: 1
            onPicked: urls => st.pickImage(urls)
        }
        IconButton {
            id: photoButton
            objectName: "chatPhotoButton"
            x: 14
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            enabled: !st.uploading
            padding: 0
            tip: "发送图片"
            onClicked: picker.open()
            background: Rectangle {
                color: "transparent"
                radius: 6
                FocusRing { shown: photoButton.visualFocus }
            }
            contentItem: Item {
                IconGlyph {
                    anchors.centerIn: parent
                    visible: !st.uploading
                    name: "photo"
                    size: 15
                    color: C.brand
                }
                BusyIndicator {
                    objectName: "chatPhotoSpinner"
                    anchors.centerIn: parent
                    visible: st.uploading
                    running: st.uploading
                    width: 16
                    height: 16
                    padding: 0
                    palette.dark: C.sub
                }
            }
        }
        IconButton {
            id: giftButton
            objectName: "chatGiftButton"
            anchors.left: photoButton.right
            anchors.leftMargin: 9
            width: 26
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
            tip: "送礼物"
            onClicked: st.openGifts()
            background: Rectangle {
                color: "transparent"
                radius: 6
                FocusRing { shown: giftButton.visualFocus }
            }
            contentItem: IconGlyph {
                name: "gift"
                size: 15
                color: C.brand
            }
        }
        TextField {
            id: field
            objectName: "chatInput"
            anchors.left: giftButton.right
            anchors.leftMargin: 9
            anchors.right: sendButton.left
            anchors.rightMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 12
            rightPadding: 12
            topPadding: 9
            bottomPadding: 9
            placeholderText: "说点什么…"
            placeholderTextColor: C.sub
            color: C.ink
            font: AppFont.body(13)
            Accessible.name: placeholderText
            text: st.input
            onTextEdited: st.input = text
            onAccepted: st.send()
            // The history scrolls without leaving the field.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
                    KitFocus.scrollPages(messageList, event.key === Qt.Key_PageUp ? -1 : 1)
                    event.accepted = true
                }
            }
            background: Rectangle {
                color: C.bg
                radius: 9
                border.color: field.activeFocus ? C.brand : "transparent"
            }
        }
        ClusterCaret { target: field }
        Connections {
            target: st
            function onInputChanged() {
                if (field.text !== st.input)
                    field.text = st.input
            }
        }
        CapsuleButton {
            id: sendButton
            objectName: "chatSendButton"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            enabled: st.canSend
            leftPadding: 16
            rightPadding: 16
            topPadding: 9
            bottomPadding: 9
            title: "发送"
            onClicked: st.send()
            contentItem: Text {
                text: sendButton.text
                font: AppFont.medium(12.5)
                color: "white"
                textFormat: Text.PlainText
            }
            background: Rectangle {
                radius: 9
                color: st.canSend ? C.brand : C.sub
                FocusRing { shown: sendButton.visualFocus }
            }
        }
    }

    // --- Sheets and alerts, each following its flag ---
    Sheet {
        objectName: "chatGiftSheetHost"
        shown: st.showGift
        onDismissed: st.showGift = false
        // The gifts load as the page starts, before pageProperties would reach it.
        // By id, as the lines above: this file cannot bind its components.
        page: Component { ChatGiftSheet { chat: page.chat } } // qmllint disable unqualified
    }
    Sheet {
        objectName: "chatDetailSheet"
        shown: st.showDetail
        onDismissed: st.showDetail = false
        route: "userDetail"
        routeProperties: ({ uid: st.peerId, fallbackName: st.peerName })
    }
    Sheet {
        objectName: "chatCompatSheet"
        shown: st.showCompatReport
        onDismissed: st.showCompatReport = false
        route: "compatReport"
        routeProperties: ({ uid: st.peerId, name: st.peerName })
    }
    ImageViewer {
        objectName: "chatImageViewer"
        url: st.viewer
        onDismissed: st.viewer = ""
    }
    Sheet {
        objectName: "chatMoreSheetHost"
        shown: st.showMore
        onDismissed: st.showMore = false
        page: Component { ChatMoreSheet {} }
        pageProperties: ({ chat: page.chat })
    }
    Sheet {
        objectName: "chatReportSheet"
        shown: st.showReport
        onDismissed: st.showReport = false
        page: Component { ReportReasonSheet {} }
        pageProperties: ({ kind: st.reportKind, targetId: st.reportTargetId, targetName: st.peerName })
    }
    Sheet {
        objectName: "chatSkinSheet"
        shown: st.showSkin
        onDismissed: st.showSkin = false
        route: "skins"
    }
    AlertBox {
        id: blockAlert
        objectName: "chatBlockAlert"
        shown: st.showBlockConfirm
        title: st.blockTitle
        message: "拉黑后对方无法再联系你，会话会从列表移除。可在「我的 - 黑名单」解除。"
        buttons: ["拉黑", "取消"]
        defaultButton: "拉黑"
        cancelButton: "取消"
        destructiveButton: "拉黑"
        onAnswered: b => {
            if (b === "拉黑")
                st.confirmBlock()
        }
        onClosed: st.showBlockConfirm = false
    }
    AlertBox {
        id: deleteAlert
        objectName: "chatDeleteAlert"
        shown: st.showDeleteConfirm
        title: "删除该会话？"
        message: "聊天记录会从你的列表移除，对方不会收到通知。"
        buttons: ["删除", "取消"]
        defaultButton: "删除"
        cancelButton: "取消"
        destructiveButton: "删除"
        onAnswered: b => {
            if (b === "删除")
                st.confirmDelete()
        }
        onClosed: st.showDeleteConfirm = false
    }
}
