import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Account

// "注销账号": what is deleted, the reason, the typed phrase and a last question.
SubPage {
    id: page
    objectName: "DeactivateView"
    title: "注销账号"
    width: 480
    height: 520

    DeactivateState {
        id: st
        objectName: "deactivateState"
        onDismissRequested: page.dismissRequested()
    }

    AlertBox {
        id: finalAlert
        objectName: "deactivateAlert"
        shown: st.ask
        title: "最后确认"
        message: "注销后数据无法恢复，确定要继续吗？"
        buttons: ["确定注销", "取消"]
        defaultButton: "确定注销"
        cancelButton: "取消"
        destructiveButton: "确定注销"
        onAnswered: b => { if (b === "确定注销") st.submitQml(); else st.ask = false }
        onClosed: st.ask = false
    }

    PageScroll {
        id: scroller
        objectName: "deactivateScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        // 10 of room below the last card, without a spacer that would add the
        // column's spacing to it.
        contentHeight: column.implicitHeight + 10

        ColumnLayout {
            id: column
            width: scroller.columnWidth
            spacing: 12

            CardBox {
                padding: 16
                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Text {
                        text: "注销会永久删除以下数据"
                        font: AppFont.medium(14)
                        color: C.brand
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    HintLine { text: "· 聊天记录与消息、喜欢、看过、拉黑记录" }
                    HintLine { text: "· 个人资料、出生信息与性格数据" }
                    HintLine { text: "· 积分、礼物、装扮与抽奖记录" }
                }
            }
            HintLine {
                objectName: "deactivateError"
                visible: st.err !== ""
                text: st.err
                color: C.brand
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            CardBox {
                padding: 16
                ColumnLayout {
                    spacing: 9
                    Layout.fillWidth: true
                    FieldLabel { text: "离开的原因（可选）" }
                    EditField {
                        objectName: "deactivateReason"
                        label: "离开的原因（可选）"
                        tall: true
                        limit: st.reasonLimit
                        text: st.reason
                        placeholder: "告诉我们原因"
                        onEdited: t => st.reason = t
                    }
                    FieldLabel { text: "输入「注销账号」以确认" }
                    EditField {
                        objectName: "deactivateConfirm"
                        label: "输入「注销账号」以确认"
                        text: st.confirmText
                        placeholder: "注销账号"
                        onEdited: t => st.confirmText = t
                    }
                    BrandButton {
                        objectName: "deactivateButton"
                        title: st.buttonTitle
                        enabled: !st.busy
                        onClicked: st.requestDeletion()
                        Layout.topMargin: 4
                    }
                }
            }
        }
    }
}
