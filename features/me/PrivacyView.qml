pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Me

// "隐私与安全": the page's own three switches, usable once the first load has
// finished and saved together; the block list over this page; two tips.
SubPage {
    id: page
    objectName: "PrivacyView"
    title: "隐私与安全"

    PrivacyState {
        id: st
        objectName: "privacyState"
    }
    // The block list is the one page this one opens.
    MeState {
        id: nav
        objectName: "privacyRoute"
    }

    Component.onCompleted: st.appear()

    component Caption: Text {
        font: AppFont.small(12)
        color: C.sub
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component Tip: Text {
        Layout.fillWidth: true
        font: AppFont.small(11)
        color: C.sub
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // Title over description, the switch at the right, aligned to the top.
    component ToggleRow: RowLayout {
        id: row
        property string title
        property string desc
        property bool on
        signal toggled(bool on)
        Layout.fillWidth: true
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Text {
                text: row.title
                font: AppFont.medium(13)
                color: C.ink
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: row.desc
                font: AppFont.small(11)
                color: C.sub
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        KitSwitch {
            id: toggle
            objectName: row.objectName + "Toggle"
            Layout.alignment: Qt.AlignTop
            text: row.title
            enabled: st.loaded
            Accessible.description: row.desc
            onToggled: row.toggled(checked)
        }
        Binding { target: toggle; property: "checked"; value: row.on }
    }

    PageScroll {
        id: scroller
        objectName: "privacyScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true

        ColumnLayout {
            width: scroller.columnWidth
            spacing: 12

            CardBox {
                objectName: "privacySwitches"
                padding: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Caption { text: "可见范围" }
                    ToggleRow {
                        objectName: "privacyHideActive"
                        title: "隐身访问"
                        desc: "别人看不到你「刚刚活跃」"
                        on: st.hideActive
                        onToggled: v => st.hideActive = v
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: C.line
                    }
                    Caption { text: "提醒" }
                    ToggleRow {
                        objectName: "privacyNotifyMatch"
                        title: "契合提醒"
                        desc: "有人喜欢你或出现新的契合推荐时提醒我"
                        on: st.notifyMatch
                        onToggled: v => st.notifyMatch = v
                    }
                    ToggleRow {
                        objectName: "privacyNotifyMessage"
                        title: "消息提醒"
                        desc: "收到新消息时提醒我"
                        on: st.notifyMessage
                        onToggled: v => st.notifyMessage = v
                    }
                }
            }

            CardBox {
                padding: 14
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ColumnLayout {
                        spacing: 3
                        Text {
                            text: "黑名单"
                            font: AppFont.medium(13)
                            color: C.ink
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            text: "查看并管理被你拉黑的人"
                            font: AppFont.small(11)
                            color: C.sub
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Item { Layout.fillWidth: true }
                    GhostButton {
                        objectName: "privacyManageBlocks"
                        title: "管理"
                        onClicked: nav.open("blocks")
                    }
                }
            }

            Tip { text: "任何人索要验证码都是骗子，客服不会向你索取。" }
            Tip {
                Layout.bottomMargin: 10
                text: "Vorn 不会把你的资料用于对外推广；你可以随时在「设置」里注销账号。"
            }
        }
    }

    // The page of the selected route, over this one.
    Sheet {
        id: routeSheet
        objectName: "privacySheet"
        shown: nav.hasSheet
        route: nav.sheet
        onDismissed: nav.close()
    }
}
