pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Account

// "邀请好友": the invite code to copy or share, the counts and the records.
SubPage {
    id: page
    objectName: "InviteView"
    title: "邀请好友"
    height: 600

    InviteState {
        id: st
        objectName: "inviteState"
    }

    Component.onCompleted: st.loadQml()

    // One of the three counts; the row gives each an equal share of its width.
    component Stat: Item {
        id: stat
        property string value
        property string label
        implicitHeight: statColumn.implicitHeight
        Column {
            id: statColumn
            width: stat.width
            spacing: 3
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: stat.value
                font: AppFont.system(18, Font.Bold)
                color: C.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: stat.label + " " + text
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: stat.label
                font: AppFont.small(10.5)
                color: C.sub
                Accessible.ignored: true
            }
        }
    }

    LoadStateView {
        page: st
        name: "invite"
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
                objectName: "inviteOk"
                visible: st.ok !== ""
                text: st.ok
                color: C.brand
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // The code and the counts are shown once read: after a failed
            // first load, "—" and zeros would pass for the account's own.
            CardBox {
                objectName: "inviteCodeCard"
                visible: st.hasLoaded
                padding: 18
                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Text {
                        text: "我的邀请码"
                        font: AppFont.small(12)
                        color: C.sub
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "inviteCode"
                            text: st.codeText
                            font: AppFont.system(28, Font.Bold)
                            color: C.brand
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                        Row {
                            spacing: 8
                            GhostButton {
                                objectName: "inviteCopyCode"
                                title: "复制邀请码"
                                onClicked: st.copyCode()
                            }
                            GhostButton {
                                objectName: "inviteCopyText"
                                title: "复制邀请文案"
                                onClicked: st.copyInvitation()
                            }
                        }
                    }
                    HintLine {
                        text: "好友注册时填入邀请码，双方都能获得积分奖励。"
                        size: 11.5
                    }
                }
            }
            CardBox {
                objectName: "inviteStats"
                visible: st.hasLoaded
                padding: 16
                RowLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Stat {
                        objectName: "inviteInvited"
                        value: st.invitedText
                        label: "已邀请"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                    Stat {
                        objectName: "inviteRewarded"
                        value: st.rewardedText
                        label: "已奖励"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                    Stat {
                        objectName: "invitePoints"
                        value: st.pointsText
                        label: "获得积分"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                }
            }
            Text {
                visible: st.hasLoaded
                text: "邀请记录"
                font: AppFont.medium(14)
                color: C.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            EmptyBox {
                objectName: "inviteEmpty"
                visible: st.hasLoaded && st.rows.length === 0
                text: "还没有邀请记录，把邀请码分享给朋友吧"
                icon: "person.badge.plus"
            }
            CardBox {
                id: recordsCard
                visible: st.rows.length > 0
                padding: 14
                // A positioner needs a width of its own: the item takes the
                // card's, the column its rows' heights.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: records.implicitHeight
                    Column {
                        id: records
                        width: recordsCard.width - 2 * recordsCard.padding
                        spacing: 9
                        Repeater {
                            model: st.rows
                            // Placed by anchors, not a layout: each row has its
                            // height at once, so the column never stacks them.
                            delegate: Item {
                                id: record
                                required property var modelData
                                objectName: "inviteRecord"
                                width: records.width
                                height: Math.max(recordText.implicitHeight, recordResult.implicitHeight)
                                Column {
                                    id: recordText
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - recordResult.width - 8
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        text: record.modelData.name
                                        font: AppFont.small(12)
                                        color: C.ink
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                    Text {
                                        width: parent.width
                                        text: record.modelData.line
                                        font: AppFont.small(10.5)
                                        color: C.sub
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                }
                                Text {
                                    id: recordResult
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: record.modelData.result
                                    font: AppFont.small(11)
                                    color: record.modelData.rewarded ? C.brand : C.sub
                                    textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
