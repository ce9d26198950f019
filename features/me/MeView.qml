pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Me

// The me tab (我的): profile summary, check-in entry, membership, the account
// pages and sign-out. Every row leads elsewhere by setting the route of `st`;
// the route sheet at the bottom shows that route's page.
Rectangle {
    id: page
    objectName: "MeView"
    color: C.bg

    MeState {
        id: st
        objectName: "meState"
    }
    MeViewState {
        id: view
        objectName: "meViewState"
    }

    Component.onCompleted: view.appear()

    // One statistic of the profile card.
    component StatItem: ColumnLayout {
        id: stat
        property string value
        property string label
        spacing: 3
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Text {
            objectName: "statValue"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: stat.value
            font: AppFont.system(16, Font.DemiBold)
            color: C.ink
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: stat.label + " " + stat.value
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: stat.label
            font: AppFont.small(10.5)
            color: C.sub
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
    }

    component RowDivider: Item {
        Layout.fillWidth: true
        implicitHeight: 1
        Rectangle {
            x: 46
            width: parent.width - 46
            height: 1
            color: C.line
        }
    }

    component VLine: Rectangle {
        implicitWidth: 1
        implicitHeight: 26
        color: C.line
    }

    Flickable {
        id: scroller
        objectName: "meScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 44
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(720, scroller.width - 44)
            x: (scroller.width - width) / 2
            y: 22
            spacing: 14

            PageTitle {
                title: "我的"
                subtitle: "账号、契合档案与设置"
            }

            CardBox {
                objectName: "meLoadingCard"
                visible: !view.hasUser
                EmptyBox {
                    text: "正在加载资料…"
                    icon: "person.crop.circle"
                }
            }

            // Profile card.
            CardBox {
                objectName: "meProfileCard"
                visible: view.hasUser
                padding: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Avatar {
                            url: view.avatarUrl
                            size: 62
                            ring: true
                        }
                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            RowLayout {
                                spacing: 6
                                Text {
                                    objectName: "meName"
                                    text: view.displayName
                                    font: AppFont.title(17)
                                    color: C.ink
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    Layout.maximumWidth: 360
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                IconGlyph {
                                    objectName: "meSeal"
                                    visible: view.verified
                                    name: "checkmark.seal.fill"
                                    size: 12
                                    color: C.brand
                                    spoken: "已认证"
                                }
                            }
                            MetaRow {
                                objectName: "meMeta"
                                Layout.fillWidth: true
                                items: view.metaItems
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        GhostButton {
                            objectName: "meEditButton"
                            title: "编辑"
                            onClicked: st.open("editProfile")
                        }
                    }
                    Text {
                        objectName: "meBio"
                        Layout.fillWidth: true
                        text: view.bioText
                        font: AppFont.body(12.5)
                        color: view.bioIsHint ? C.sub : C.alpha(C.ink, 0.85)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: C.line
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        StatItem {
                            objectName: "statPoints"
                            value: view.pointsText
                            label: "积分"
                        }
                        VLine {}
                        StatItem {
                            objectName: "statStreak"
                            value: view.streakText
                            label: "连续签到"
                        }
                        VLine {}
                        StatItem {
                            objectName: "statCompat"
                            value: view.compatStat
                            label: "资料完整"
                        }
                    }
                }
            }

            // Check-in entry.
            RowButton {
                id: checkin
                objectName: "meCheckinEntry"
                visible: view.hasUser
                Layout.fillWidth: true
                title: "每日签到 · 积分抽奖"
                Accessible.description: view.checkinText
                leftPadding: 16
                rightPadding: 16
                topPadding: 13
                bottomPadding: 13
                onClicked: st.open("lottery")
                background: Rectangle {
                    color: C.brand
                    radius: 12
                    FocusRing { shown: checkin.visualFocus }
                }
                contentItem: RowLayout {
                    spacing: 10
                    IconGlyph {
                        name: "calendar.badge.checkmark"
                        size: 14
                        color: "white"
                    }
                    Text {
                        text: checkin.text
                        font: AppFont.medium(13.5)
                        color: "white"
                        textFormat: Text.PlainText
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "meCheckinState"
                        text: view.checkinText
                        font: AppFont.small(11.5)
                        color: C.alpha("white", 0.9)
                        textFormat: Text.PlainText
                    }
                    IconGlyph {
                        name: "chevron.right"
                        size: 10
                        color: C.alpha("white", 0.85)
                    }
                }
            }

            // Membership bar.
            CardBox {
                objectName: "meMemberBar"
                visible: view.hasUser
                padding: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        IconGlyph {
                            name: "crown.fill"
                            size: 12
                            color: C.brand
                        }
                        Text {
                            text: "Vorn 会员"
                            font: AppFont.medium(13.5)
                            color: C.ink
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Pill {
                            objectName: "memberPill"
                            text: view.memberPill
                        }
                        Item { Layout.fillWidth: true }
                        LinkButton {
                            id: memberButton
                            objectName: "memberButton"
                            title: view.memberButton
                            padding: 2
                            onClicked: st.open("member")
                            contentItem: Text {
                                text: memberButton.text
                                font: AppFont.small(11.5)
                                color: C.brand
                                textFormat: Text.PlainText
                            }
                            background: Rectangle {
                                color: "transparent"
                                radius: 4
                                FocusRing { shown: memberButton.visualFocus }
                            }
                        }
                    }
                    Text {
                        objectName: "memberLine"
                        Layout.fillWidth: true
                        text: view.memberLine
                        font: AppFont.body(12.5)
                        color: C.alpha(C.ink, 0.85)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "memberRemain"
                        visible: view.isMember
                        text: view.memberRemain
                        font: AppFont.small(11)
                        color: C.sub
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            // Account list.
            CardBox {
                objectName: "meMainList"
                visible: view.hasUser
                padding: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    spacing: 0
                    RowButton {
                        objectName: "rowEditProfile"
                        iconName: "person.text.rectangle"
                        title: "编辑资料"
                        onClicked: st.open("editProfile")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "rowCompat"
                        iconName: "chart.bar.doc.horizontal"
                        title: "契合档案"
                        subtitle: view.compatDesc
                        onClicked: st.open("compat")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "rowPrefs"
                        iconName: "slider.horizontal.3"
                        title: "偏好设置"
                        subtitle: view.prefsDesc
                        onClicked: st.open("prefs")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "rowPrivacy"
                        iconName: "hand.raised"
                        title: "隐私与安全"
                        subtitle: view.privacyDesc
                        onClicked: st.open("privacy")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "rowRealname"
                        iconName: "person.text.rectangle"
                        title: "实名认证"
                        subtitle: view.realnameDesc
                        onClicked: st.open("realname")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "rowAvatarVerify"
                        iconName: "person.crop.square"
                        title: "头像认证"
                        subtitle: view.avatarVerifyDesc
                        onClicked: st.open("avatarVerify")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "rowBlocks"
                        iconName: "nosign"
                        title: "黑名单"
                        onClicked: st.open("blocks")
                    }
                    RowDivider {}
                    RowButton {
                        objectName: "rowCabinet"
                        iconName: "shippingbox"
                        title: "我的礼物柜"
                        onClicked: st.open("cabinet")
                    }
                    // The reminders have a route but no other way in.
                    RowDivider {}
                    RowButton {
                        objectName: "rowBirthday"
                        iconName: "birthday.cake"
                        title: "生日提醒"
                        onClicked: st.open("birthday")
                    }
                }
            }

            // Tail list.
            CardBox {
                objectName: "meTailList"
                visible: view.hasUser
                padding: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    spacing: 0
                    RowButton {
                        objectName: "rowSettings"
                        iconName: "gearshape"
                        title: "设置"
                        onClicked: st.open("settings")
                    }
                    RowDivider {}
                    RowButton {
                        id: logoutRow
                        objectName: "rowLogout"
                        Layout.fillWidth: true
                        title: "退出登录"
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 13
                        bottomPadding: 13
                        onClicked: logoutAlert.open()
                        background: Rectangle {
                            color: logoutRow.down ? C.alpha(C.ink, 0.04) : "transparent"
                            radius: 8
                            FocusRing { shown: logoutRow.visualFocus }
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            IconGlyph {
                                name: "rectangle.portrait.and.arrow.right"
                                size: 13
                                color: C.brand
                                Layout.preferredWidth: 22
                            }
                            Text {
                                text: logoutRow.text
                                font: AppFont.body(13.5)
                                color: C.brand
                                textFormat: Text.PlainText
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }

            Text {
                objectName: "meFooter"
                visible: view.hasUser
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                horizontalAlignment: Text.AlignHCenter
                text: "Pelaro · Vorn"
                font: AppFont.small(11)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The page of the selected route; closing it by any means clears the
    // route, and every opening builds the page afresh.
    Sheet {
        objectName: "meSheet"
        shown: st.hasSheet
        route: st.sheet
        onDismissed: st.close()
    }

    AlertBox {
        id: logoutAlert
        objectName: "logoutAlert"
        title: "退出当前账号？"
        message: "退出后需要重新用手机号登录。"
        buttons: ["退出", "取消"]
        defaultButton: "退出"
        cancelButton: "取消"
        destructiveButton: "退出"
        onAnswered: button => {
            if (button === "退出")
                view.logout()
        }
    }
}
