pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.SignIn

// "资料与出生信息": the full profile editor, loaded from and saved to the
// service card by card.
SubPage {
    id: page
    objectName: "EditProfileView"
    title: "资料与出生信息"
    height: 680

    ProfileEditState {
        id: st
        objectName: "profileEditState"
    }

    Component.onCompleted: st.appear()

    component Section: Text {
        font: AppFont.medium(14)
        color: C.ink
    }

    component Chips: RowLayout {
        id: chips
        property string current
        signal tapped(string chip)
        spacing: 8
        Repeater {
            model: ["男", "女"]
            delegate: ChipView {
                id: chip
                required property string modelData
                text: chip.modelData
                on: chips.current === chip.modelData
                onClicked: chips.tapped(chip.modelData)
            }
        }
    }

    LoadingHint {
        visible: st.loading
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    Flickable {
        visible: !st.loading
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentHeight: column.implicitHeight + 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar { policy: ScrollBar.AlwaysOn }

        ColumnLayout {
            id: column
            width: parent.width - 12
            spacing: 12

            HintLine { objectName: "errLine"; visible: st.err !== ""; text: st.err; color: C.brand }
            HintLine { objectName: "okLine"; visible: st.ok !== ""; text: st.ok; color: C.brand }

            Section { text: "基本资料" }
            CardBox {
                padding: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 9
                    FieldLabel { text: "昵称" }
                    EditField { objectName: "nicknameInput"; label: "昵称"; limit: st.limits.nickname; text: st.nickname; placeholder: "昵称"; onEdited: text => st.nickname = text }
                    FieldLabel { text: "性别" }
                    Chips { current: st.gender; onTapped: chip => st.tapGender(chip) }
                    FieldLabel { text: "想认识" }
                    Chips { current: st.seekGender; onTapped: chip => st.tapSeekGender(chip) }
                    FieldLabel { text: "城市" }
                    EditField { objectName: "cityInput"; label: "城市"; limit: st.limits.city; text: st.city; placeholder: "城市"; onEdited: text => st.city = text }
                    FieldLabel { text: "自我介绍（200 字内）" }
                    EditField {
                        objectName: "bioInput"
                        label: "自我介绍（200 字内）"
                        limit: st.limits.bio
                        tall: true
                        text: st.bio
                        onEdited: text => st.bio = text
                    }
                    BrandButton {
                        objectName: "saveSocialButton"
                        Layout.topMargin: 4
                        title: st.socialButtonTitle
                        enabled: st.socialButtonEnabled
                        onClicked: st.saveSocial()
                    }
                }
            }

            Section { text: "出生信息（用于性格配对）" }
            CardBox {
                padding: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 9
                    HintLine { text: "填写后会生成性格画像，也会进入配对推荐。出生时间可不填。"; size: 11.5 }
                    FieldLabel { text: "出生日期 YYYY-MM-DD" }
                    EditField { objectName: "birthDateInput"; label: "出生日期 YYYY-MM-DD"; text: st.birthDate; placeholder: "1996-08-12"; onEdited: text => st.birthDate = text }
                    FieldLabel { text: "出生时间 HH:MM（可不填）" }
                    EditField { objectName: "birthTimeInput"; label: "出生时间 HH:MM（可不填）"; text: st.birthTime; placeholder: "08:30"; onEdited: text => st.birthTime = text }
                    FieldLabel { text: "出生地（可选）" }
                    EditField { objectName: "birthCityInput"; label: "出生地（可选）"; limit: st.limits.birthCity; text: st.birthCity; placeholder: "城市"; onEdited: text => st.birthCity = text }
                    BrandButton {
                        objectName: "saveBirthButton"
                        Layout.topMargin: 4
                        title: st.birthButtonTitle
                        enabled: st.birthButtonEnabled
                        onClicked: st.saveBirth()
                    }
                }
            }

            Section { text: "隐私与通知" }
            CardBox {
                padding: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    PrivacySwitch {
                        objectName: "hideHourSwitch"
                        enabled: st.loaded
                        title: "隐藏出生时辰"
                        desc: "开启后对外只展示日期"
                        on: st.hideHour
                        onToggled: on => st.flipSwitch("hide_hour", on)
                    }
                    PrivacySwitch {
                        objectName: "notifyMatchSwitch"
                        enabled: st.loaded
                        title: "匹配与配对通知"
                        desc: "有新的相处搭配时提醒"
                        on: st.notifyMatch
                        onToggled: on => st.flipSwitch("notify_match", on)
                    }
                    PrivacySwitch {
                        objectName: "notifyMessageSwitch"
                        enabled: st.loaded
                        title: "新消息通知"
                        desc: "收到新消息时提醒"
                        on: st.notifyMessage
                        onToggled: on => st.flipSwitch("notify_message", on)
                    }
                }
            }
        }
    }
}
