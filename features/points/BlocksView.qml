pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "黑名单": the people the user has blocked; a block is lifted after the
// user confirms it.
SubPage {
    id: page
    objectName: "BlocksView"
    title: "黑名单"
    height: 580

    BlocksState {
        id: st
        objectName: "blocksState"
    }
    Component.onCompleted: st.load()

    LoadStateView {
        page: st
        name: "blocks"
        onRetry: st.load()
    }

    PointsScroll {
        id: scroll
        visible: !st.loading

        HintLine {
            text: "被拉黑的人无法再联系你"
            size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        EmptyBox {
            objectName: "blocksEmpty"
            visible: st.hasLoaded && st.rows.length === 0
            text: "黑名单是空的 · 在聊天室右上角可以把人加入黑名单。"
            icon: "hand.raised"
        }

        Column {
            Layout.preferredWidth: scroll.columnWidth
            visible: st.rows.length > 0
            spacing: 12
            Repeater {
                model: st.rowModel
                delegate: CardBox {
                    id: row
                    required property var modelData
                    objectName: "blockRow"
                    FocusItem.key: row.modelData.id
                    width: scroll.columnWidth
                    padding: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Avatar { url: row.modelData.avatar; size: 40 }
                        ColumnLayout {
                            spacing: 3
                            InfoText {
                                objectName: "blockName"
                                text: row.modelData.nickname
                                font: AppFont.medium(13)
                                color: C.ink
                            }
                            InfoText {
                                objectName: "blockReason"
                                visible: text.length > 0
                                text: row.modelData.reasonLine
                                font: AppFont.small(11)
                            }
                        }
                        Item { Layout.fillWidth: true }
                        CapsuleButton {
                            objectName: "unblockButton"
                            title: row.modelData.buttonTitle
                            accessibleName: row.modelData.buttonName
                            textSize: 11.5
                            verticalPadding: 5
                            leftPadding: 10
                            rightPadding: 10
                            onClicked: st.ask(row.modelData.id)
                        }
                    }
                }
            }
        }
    }

    AlertBox {
        id: confirmAlert
        objectName: "unblockAlert"
        shown: st.confirming
        title: "解除拉黑？"
        message: "解除后对方可以重新给你发消息。"
        buttons: ["解除", "取消"]
        defaultButton: "解除"
        cancelButton: "取消"
        destructiveButton: "解除"
        onAnswered: button => {
            if (button === "解除")
                st.confirm()
            else
                st.cancel()
        }
    }
}
