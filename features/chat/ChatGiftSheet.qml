pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI
import Vorn.Chat

// "送个礼物" of one conversation (400 × 460): the user's points, then every
// gift of the catalogue with its "送出". It stays open after a send; "关闭"
// emits dismissRequested(). A failed catalogue says so and offers "重试"
// instead of spinning; an empty one says it is empty.
//
//   Sheet { page: Component { ChatGiftSheet { chat: st } } }
Rectangle {
    id: root
    objectName: "chatGiftSheet"
    property var chat: null
    // Loaded on its own (the page checks), this sheet draws an idle state.
    readonly property ChatState cs: chat ? chat : spare
    signal dismissRequested()

    width: 400
    height: 460
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    ChatState { id: spare }
    Component.onCompleted: root.cs.fetchGifts()

    Item {
        id: header
        width: parent.width
        height: Math.max(titleText.implicitHeight, closeButton.implicitHeight) + 32
        SheetTitle {
            id: titleText
            objectName: "chatGiftTitle"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.cs.giftTitle
            size: 16
        }
        LinkButton {
            id: closeButton
            objectName: "chatGiftClose"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            padding: 4
            title: "关闭"
            onClicked: root.dismissRequested()
            contentItem: Text {
                text: closeButton.text
                font: AppFont.body(13)
                color: C.sub
                textFormat: Text.PlainText
            }
            background: Rectangle {
                color: "transparent"
                radius: 4
                FocusRing { shown: closeButton.visualFocus }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: C.line
    }

    Flickable {
        id: scroll
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: list.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar {}

        Column {
            id: list
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 8

            LoadStateView {
                id: giftLoad
                name: "chatGift"
                width: list.width
                height: giftLoad.loading ? 60 : implicitHeight
                loading: root.cs.giftsLoading && root.cs.giftRows.length === 0
                error: root.cs.giftsError
                failed: root.cs.giftsFailed
                centered: true
                onRetry: root.cs.fetchGifts()
            }
            EmptyBox {
                objectName: "chatGiftEmpty"
                visible: root.cs.giftsLoaded && !root.cs.giftsLoading && root.cs.giftRows.length === 0
                width: list.width
                text: "暂时没有可送的礼物"
                icon: "gift"
            }
            Repeater {
                model: root.cs.giftRows
                delegate: Rectangle {
                    id: giftRow
                    required property var modelData
                    required property int index
                    objectName: "chatGiftRow"
                    FocusItem.key: giftRow.modelData.key
                    width: list.width
                    height: Math.max(lines.implicitHeight, sendButton.implicitHeight) + 20
                    radius: 11
                    color: C.card
                    border.color: C.line
                    border.width: 0.8

                    IconGlyph {
                        id: glyph
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "gift.fill"
                        size: 15
                        color: C.brand
                    }
                    Column {
                        id: lines
                        anchors.left: glyph.right
                        anchors.leftMargin: 10
                        anchors.right: sendButton.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            objectName: "chatGiftName"
                            width: parent.width
                            text: giftRow.modelData.name
                            elide: Text.ElideRight
                            font: AppFont.medium(13)
                            color: C.ink
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            text: giftRow.modelData.priceLine
                            font: AppFont.small(11)
                            color: C.sub
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    GhostButton {
                        id: sendButton
                        objectName: "chatGiftSend"
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        title: giftRow.modelData.label
                        accessibleName: giftRow.modelData.sendName
                        onClicked: root.cs.sendGiftAt(giftRow.index)
                    }
                }
            }
        }
    }
}
