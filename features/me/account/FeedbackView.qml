pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Account

// "客服与反馈": the notice, a new ticket, how to reach customer service, the
// FAQ and the user's tickets with their follow-ups.
SubPage {
    id: page
    objectName: "FeedbackView"
    title: "客服与反馈"
    height: 680

    FeedbackState {
        id: st
        objectName: "feedbackState"
    }

    Component.onCompleted: st.loadQml()

    LoadStateView {
        page: st
        name: "feedback"
        onRetry: st.retryQml()
    }

    PageScroll {
        id: scroller
        visible: !st.loading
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

            HintLine {
                objectName: "feedbackOk"
                visible: st.ok !== ""
                text: st.ok
                color: C.brand
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            HintLine { text: "我们会在 15 个工作日内答复；客服不会向你索取验证码或密码。" }

            CardBox {
                padding: 14
                ColumnLayout {
                    spacing: 9
                    Layout.fillWidth: true
                    Text {
                        text: "提交反馈"
                        font: AppFont.medium(13)
                        color: C.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    FieldLabel { visible: st.categories.length > 0; text: "问题类型" }
                    Flow {
                        objectName: "feedbackCategories"
                        visible: st.categories.length > 0
                        spacing: 8
                        Layout.fillWidth: true
                        Repeater {
                            model: st.categories
                            delegate: ChipView {
                                required property string modelData
                                objectName: "feedbackCategory_" + modelData
                                text: modelData
                                on: modelData === st.cat
                                onClicked: st.cat = modelData
                            }
                        }
                    }
                    FieldLabel { text: "问题描述" }
                    EditField {
                        objectName: "feedbackContent"
                        label: "问题描述"
                        tall: true
                        limit: 1000
                        text: st.content
                        placeholder: "请描述你遇到的问题，至少 5 个字"
                        onEdited: t => st.content = t
                    }
                    FieldLabel { text: "联系方式（可选）" }
                    EditField {
                        objectName: "feedbackContact"
                        label: "联系方式（可选）"
                        limit: 60
                        text: st.contact
                        placeholder: "手机号或邮箱"
                        onEdited: t => st.contact = t
                        // The form's last one-line field: Return sends it.
                        onAccepted: if (!st.busy) st.submitQml()
                    }
                    BrandButton {
                        objectName: "feedbackSubmit"
                        title: st.submitTitle
                        enabled: !st.busy
                        onClicked: st.submitQml()
                        Layout.topMargin: 4
                    }
                }
            }

            CardBox {
                visible: st.contactLine !== ""
                padding: 14
                HintLine {
                    objectName: "feedbackContactLine"
                    text: st.contactLine
                    size: 11.5
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Text {
                visible: st.faqRows.length > 0
                text: "常见问题"
                font: AppFont.medium(14)
                color: C.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            CardBox {
                visible: st.faqRows.length > 0
                padding: 14
                Column {
                    spacing: 10
                    Layout.fillWidth: true
                    Repeater {
                        model: st.faqRows
                        delegate: Column {
                            id: entry
                            required property var modelData
                            width: parent.width
                            spacing: 3
                            Text {
                                width: parent.width
                                text: entry.modelData.q
                                font: AppFont.medium(12.5)
                                color: C.ink
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                width: parent.width
                                text: entry.modelData.a
                                font: AppFont.small(11.5)
                                color: C.sub
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }

            Text {
                text: "我的反馈"
                font: AppFont.medium(14)
                color: C.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            EmptyBox {
                objectName: "feedbackEmpty"
                visible: st.hasLoaded && st.tickets.length === 0
                text: "还没有提交过反馈"
                icon: "bubble.left"
            }
            Column {
                id: ticketList
                visible: st.tickets.length > 0
                spacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: st.ticketModel
                    delegate: TicketCard {
                        required property var modelData
                        // A reload unparents the old cards before it drops them.
                        width: ticketList.width
                        ticket: modelData
                        state_: st
                    }
                }
            }
        }
    }
}
