import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Compat

// The member centre ("会员权益" / "Vorn 会员", 520 × 600): the membership as
// the service holds it, what membership gives and how to get it. It sells
// nothing. "关闭" and "联系在线客服" emit dismissRequested(): the presenting
// sheet closes, and only that one (over the report page, the report stays).
Rectangle {
    id: page
    objectName: "MemberCenterPage"
    signal dismissRequested()

    width: 520
    height: 600
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    MemberCenterState {
        id: st
        objectName: "memberCenterState"
    }
    Component.onCompleted: st.load()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CompatHeader {
            title: st.title
            onCloseClicked: page.dismissRequested()
        }

        CompatScroll {
            padding: 16
            spacing: 14

            CardBox {
                objectName: "memberStatusCard"
                padding: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        CompatText {
                            Layout.fillWidth: false
                            text: "会员状态"
                            font: AppFont.medium(13.5)
                        }
                        Pill {
                            objectName: "memberStatusPill"
                            text: st.pillText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                    }
                    CompatText {
                        objectName: "memberStateLine"
                        text: st.stateLine
                        color: C.alpha(C.ink, 0.85)
                    }
                    CompatText {
                        objectName: "memberRemainLine"
                        text: st.remainText
                        font: AppFont.small(11.5)
                        color: C.sub
                    }
                }
            }

            CardBox {
                objectName: "memberBenefitsCard"
                padding: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    CompatText { text: "完整契合度报告"; font: AppFont.medium(13.5) }
                    CompatText {
                        text: "综合契合度、性格节奏、兴趣重合、价值取向、互动质量、相处建议，6 个维度全部可见。"
                        color: C.alpha(C.ink, 0.85)
                    }
                    CompatText { text: "报告随时重建"; color: C.alpha(C.ink, 0.85) }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: C.line }
                    CompatText { text: "更多权益陆续开放"; color: C.alpha(C.ink, 0.85) }
                    CompatText {
                        text: "新增权益以站内公告为准，当前版本不提供在线支付。"
                        font: AppFont.small(11.5)
                        color: C.sub
                    }
                }
            }

            CardBox {
                objectName: "memberHowToCard"
                padding: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    CompatText { text: "如何开通"; font: AppFont.medium(13.5) }
                    CompatText {
                        text: "当前版本会员由官方统一开通，本页不提供在线支付，也不承诺未列出的权益。如需开通或续费，可联系在线客服办理。"
                        color: C.alpha(C.ink, 0.85)
                        lineSpacing: 3
                    }
                    GhostButton {
                        objectName: "memberContactButton"
                        title: "联系在线客服"
                        onClicked: {
                            st.contactService()
                            page.dismissRequested()
                        }
                    }
                }
            }

            CompatText {
                objectName: "memberFootnote"
                text: "契合度报告基于双方资料与互动记录生成，仅作为相处方式的参考，不构成任何预测性结论。"
                font: AppFont.small(10.5)
                color: C.sub
            }
        }
    }
}
