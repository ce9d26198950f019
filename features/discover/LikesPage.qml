pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Discover

// The likes page "谁喜欢我" (520 × 660), shown in a Sheet; it takes nothing and
// works on the store's likes lists:
//
//   Sheet { id: likesSheet; page: Component { LikesPage {} } }
//   ... likesSheet.open()
//
// It loads the lists each time it is built. The page never closes itself:
// "去聊天" opens the conversation through the store's chat-opening hook (or
// selects the 消息 tab); "关闭" emits dismissRequested(), which the Sheet answers.
SubPage {
    id: root
    objectName: "likesPage"
    readonly property LikesPageState likes: st

    title: "谁喜欢我"
    height: 660

    LikesPageState {
        id: st
        objectName: "likesPageState"
    }
    Component.onCompleted: st.load()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 10

        Text {
            text: "互相喜欢才能开聊"
            textFormat: Text.PlainText
            font: AppFont.small(11.5)
            color: C.sub
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            spacing: 8
            // The three lists read as one group of choices, named by the page.
            Accessible.role: Accessible.Grouping
            Accessible.name: root.title
            RadioChip {
                objectName: "likesSeg0"
                title: st.segLabels[0]
                chosen: st.seg === 0
                textFont: AppFont.small(11.5)
                idleFill: C.bg
                horizontalPadding: 10
                verticalPadding: 5
                focus: true
                onClicked: st.seg = 0
            }
            RadioChip {
                objectName: "likesSeg1"
                title: st.segLabels[1]
                chosen: st.seg === 1
                textFont: AppFont.small(11.5)
                idleFill: C.bg
                horizontalPadding: 10
                verticalPadding: 5
                onClicked: st.seg = 1
            }
            RadioChip {
                objectName: "likesSeg2"
                title: st.segLabels[2]
                chosen: st.seg === 2
                textFont: AppFont.small(11.5)
                idleFill: C.bg
                horizontalPadding: 10
                verticalPadding: 5
                onClicked: st.seg = 2
            }
        }

        ColumnLayout {
            objectName: "likesEmpty"
            visible: st.rows.length === 0
            Layout.fillWidth: true
            spacing: 0
            EmptyBox {
                objectName: "likesEmptyBox"
                text: st.emptyText
                icon: "heart"
            }
            Text {
                objectName: "likesEmptyHint"
                visible: st.showEmptyHint
                text: "去遇见页滑几张卡片试试。"
                textFormat: Text.PlainText
                font: AppFont.small(11.5)
                color: C.sub
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item {
            visible: st.rows.length === 0
            Layout.fillHeight: true
        }

        ListView {
            id: list
            objectName: "likesList"
            // No current row: a list builds its current row again when that row's
            // item goes, and hands it the focus wherever the focus was.
            currentIndex: -1
            visible: st.rows.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            bottomMargin: 10
            model: st.rowModel
            ScrollBar.vertical: KitScrollBar {}
            delegate: CardBox {
                id: card
                required property var modelData
                objectName: "likesRow"
                FocusItem.key: card.modelData.uid
                width: ListView.view.width - 12
                padding: 12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Avatar {
                        url: card.modelData.avatarUrl
                        size: 46
                        ring: card.modelData.verified
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Row {
                            spacing: 6
                            Text {
                                objectName: "likesRowName"
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.modelData.name
                                textFormat: Text.PlainText
                                font: AppFont.medium(13.5)
                                color: C.ink
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Pill {
                                objectName: "likesRowPill"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: card.modelData.pillText.length > 0
                                text: card.modelData.pillText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        MetaRow {
                            objectName: "likesRowMeta"
                            items: card.modelData.metaItems
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    CapsuleButton {
                        objectName: "likesAnswer"
                        visible: st.seg === 0
                        title: "回应"
                        accessibleName: card.modelData.answerName
                        textColor: "white"
                        fill: C.brand
                        textSize: 11.5
                        verticalPadding: 5
                        onClicked: st.answer(card.modelData.uid)
                    }
                    CapsuleButton {
                        objectName: "likesSkip"
                        visible: st.seg === 0
                        title: "跳过"
                        accessibleName: card.modelData.skipName
                        textColor: C.sub
                        fill: C.bg
                        borderWidth: 0.8
                        medium: false
                        textSize: 11.5
                        horizontalPadding: 10
                        verticalPadding: 5
                        onClicked: st.skip(card.modelData.uid)
                    }
                    CapsuleButton {
                        objectName: "likesChat"
                        visible: st.seg === 1
                        title: "去聊天"
                        accessibleName: card.modelData.chatName
                        textColor: "white"
                        fill: C.alpha(C.brand, enabled ? 1 : 0.4)
                        textSize: 11.5
                        verticalPadding: 5
                        onClicked: st.goChat(card.modelData.uid)
                    }
                    Pill {
                        objectName: "likesLikedTag"
                        visible: st.seg === 2
                        text: "已喜欢"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
