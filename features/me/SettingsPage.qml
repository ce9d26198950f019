pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Me

// "设置": the three switches bound to the store, the notice record, the
// appearance rows, the about card, the service rows and sign-out. Rows open
// their pages through the page's own route sheet, over this page.
SubPage {
    id: page
    objectName: "SettingsPage"
    title: "设置"
    height: 700

    SettingsState {
        id: st
        objectName: "settingsState"
    }
    MeState {
        id: nav
        objectName: "settingsRoute"
    }

    component SectionLabel: Text {
        Layout.fillWidth: true
        font: AppFont.small(11)
        color: C.sub
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // A hairline between two rows, starting `indent` in from the leading edge.
    component RowDivider: Item {
        property real indent: 46
        Layout.fillWidth: true
        implicitHeight: 1
        Rectangle {
            x: parent.indent
            width: parent.width - parent.indent
            height: 1
            color: C.line
        }
    }

    component SwitchRow: PrivacySwitch {
        Layout.topMargin: 8
        Layout.bottomMargin: 8
    }

    PageScroll {
        id: scroller
        objectName: "settingsScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true

        ColumnLayout {
            width: scroller.columnWidth
            spacing: 12

            SectionLabel { text: "通知" }
            CardBox {
                objectName: "settingsNotifyCard"
                padding: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    spacing: 0
                    SwitchRow {
                        objectName: "settingsNotifyMatch"
                        title: "匹配通知"
                        desc: "互相喜欢时提醒"
                        on: st.notifyMatch
                        onToggled: v => st.notifyMatch = v
                    }
                    RowDivider { indent: 14 }
                    SwitchRow {
                        objectName: "settingsNotifyMessage"
                        title: "新消息通知"
                        desc: "收到消息时提醒"
                        on: st.notifyMessage
                        onToggled: v => st.notifyMessage = v
                    }
                    RowDivider { indent: 14 }
                    SwitchRow {
                        objectName: "settingsHideActive"
                        title: "隐藏活跃时间"
                        desc: "不显示「刚刚活跃」"
                        on: st.hideActive
                        onToggled: v => st.hideActive = v
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsNotices"
                        iconName: "bell.badge"
                        title: "通知记录"
                        badge: st.noticeUnread
                        onClicked: nav.open("notices")
                    }
                }
            }

            SectionLabel { text: "外观" }
            CardBox {
                padding: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    spacing: 0
                    RowButton {
                        objectName: "settingsBubble"
                        iconName: "bubble.left"
                        title: "气泡样式"
                        value: "默认"
                        onClicked: nav.open("skins")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsFont"
                        iconName: "textformat"
                        title: "字体样式"
                        value: "默认"
                        onClicked: nav.open("skins")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsBoard"
                        iconName: "photo"
                        title: "背景样式"
                        value: "默认"
                        onClicked: nav.open("skins")
                    }
                }
            }

            SectionLabel { text: "关于" }
            CardBox {
                padding: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    spacing: 0
                    RowButton {
                        objectName: "settingsVersion"
                        iconName: "info.circle"
                        title: "版本"
                        value: st.versionText
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsOperator"
                        iconName: "building.2"
                        title: "运营方"
                        value: "Vorn"
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsAgreement"
                        iconName: "doc.text"
                        title: "用户协议"
                        onClicked: nav.open("legal")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsPolicy"
                        iconName: "hand.raised"
                        title: "隐私政策"
                        onClicked: nav.open("legal")
                    }
                }
            }

            CardBox {
                padding: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    spacing: 0
                    RowButton {
                        objectName: "settingsPrefs"
                        iconName: "slider.horizontal.3"
                        title: "偏好设置"
                        onClicked: nav.open("prefs")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsBlocks"
                        iconName: "nosign"
                        title: "黑名单"
                        onClicked: nav.open("blocks")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsGiftShop"
                        iconName: "gift"
                        title: "礼物商城"
                        onClicked: nav.open("giftShop")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsRank"
                        iconName: "trophy"
                        title: "礼物榜"
                        onClicked: nav.open("rank")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsInvite"
                        iconName: "person.badge.plus"
                        title: "邀请好友"
                        onClicked: nav.open("invite")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsFeedback"
                        iconName: "bubble.left.and.exclamationmark.bubble.right"
                        title: "联系客服"
                        onClicked: nav.open("feedback")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "settingsDeactivate"
                        iconName: "person.crop.circle.badge.xmark"
                        title: "注销账号"
                        value: "不可恢复"
                        onClicked: nav.open("deactivate")
                    }
                }
            }

            GhostButton {
                objectName: "settingsLogout"
                Layout.topMargin: 4
                Layout.bottomMargin: 12
                Layout.alignment: Qt.AlignHCenter
                title: "退出登录"
                onClicked: logoutAlert.open()
            }
        }
    }

    // The page of the selected route, over this one.
    Sheet {
        id: routeSheet
        objectName: "settingsSheet"
        shown: nav.hasSheet
        route: nav.sheet
        onDismissed: nav.close()
    }

    AlertBox {
        id: logoutAlert
        objectName: "settingsLogoutAlert"
        title: "退出登录？"
        message: "退出后需要重新用手机号登录。"
        buttons: ["退出", "取消"]
        defaultButton: "退出"
        cancelButton: "取消"
        destructiveButton: "退出"
        onAnswered: button => {
            if (button === "退出")
                st.logout()
        }
    }
}
