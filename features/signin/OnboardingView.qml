pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.SignIn

// The three-step onboarding wizard.
Rectangle {
    id: page
    objectName: "OnboardingView"
    color: C.bg

    OnboardingState {
        id: st
        objectName: "onboardingState"
    }

    Component.onCompleted: st.fill()

    component SwitchRow: Item {
        id: sw
        property string title
        property string desc
        property bool checked
        signal toggled(bool on)
        width: parent.width
        height: Math.max(texts.implicitHeight, toggle.implicitHeight)
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text { text: sw.title; font: AppFont.body(12.5); color: C.ink; Accessible.role: Accessible.StaticText; Accessible.name: text }
            Text { text: sw.desc; font: AppFont.small(10.5); color: C.sub; Accessible.role: Accessible.StaticText; Accessible.name: text }
        }
        KitSwitch {
            id: toggle
            objectName: sw.objectName + "Switch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: sw.title
            Accessible.description: sw.desc
            checked: sw.checked
            onToggled: sw.toggled(checked)
        }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(460, parent.width - 56)
        height: parent.height - 56
        color: C.card
        radius: 18
        border.color: C.line
        border.width: 0.8

        // A positioner, not a layout, around the repeated capsules.
        Row {
            id: progress
            x: 22
            y: 18
            width: parent.width - 44
            spacing: 6
            Repeater {
                id: capsules
                model: st.progress
                delegate: Rectangle {
                    id: capsule
                    required property int index
                    required property bool modelData
                    objectName: "progress" + capsule.index
                    width: (progress.width - progress.spacing * (capsules.count - 1)) / Math.max(1, capsules.count)
                    height: 4
                    radius: 2
                    color: capsule.modelData ? C.brand : C.line
                }
            }
        }

        Flickable {
            anchors.top: progress.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 1
            contentHeight: form.implicitHeight + 44
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: form
                x: 22
                y: 22
                width: parent.width - 44
                spacing: 14

                Column {
                    spacing: 4
                    Text { objectName: "stepCounter"; text: st.counterText; font: AppFont.small(11); color: C.sub; Accessible.role: Accessible.StaticText; Accessible.name: text }
                    Text { objectName: "stepTitle"; text: st.stepTitle; font: AppFont.title(20); color: C.ink; Accessible.role: Accessible.Heading; Accessible.name: text }
                    Text { text: st.stepHint; font: AppFont.small(11.5); color: C.sub; Accessible.role: Accessible.StaticText; Accessible.name: text }
                }

                Column {
                    objectName: "stepSocial"
                    visible: st.step === 0
                    width: parent.width
                    spacing: 12

                    OnboardingField {
                        objectName: "nickname"
                        fieldFocus: st.step === 0
                        width: parent.width
                        limit: st.limits.nickname
                        caption: "昵称"
                        placeholder: "给自己起个名字"
                        value: st.nickname
                        onEdited: text => st.nickname = text
                        onSubmitted: if (st.canNext) st.next()
                    }
                    Row {
                        spacing: 10
                        Column {
                            spacing: 6
                            // Read as the name of the chips' group.
                            Text { text: "我是"; font: AppFont.small(11.5); color: C.sub; Accessible.ignored: true }
                            ChoiceChips {
                                objectName: "genderChips"
                                label: "我是"
                                options: st.genderOptions
                                current: st.gender
                                onPicked: value => st.gender = value
                            }
                        }
                        Column {
                            spacing: 6
                            // Read as the name of the chips' group.
                            Text { text: "想认识"; font: AppFont.small(11.5); color: C.sub; Accessible.ignored: true }
                            ChoiceChips {
                                objectName: "seekChips"
                                label: "想认识"
                                options: st.seekOptions
                                current: st.seekGender
                                onPicked: value => st.seekGender = value
                            }
                        }
                    }
                    OnboardingField {
                        objectName: "city"
                        width: parent.width
                        limit: st.limits.city
                        caption: "城市"
                        placeholder: "例如：杭州"
                        value: st.city
                        onEdited: text => st.city = text
                        onSubmitted: if (st.canNext) st.next()
                    }
                    OnboardingField {
                        objectName: "bio"
                        width: parent.width
                        limit: st.limits.bio
                        caption: "一句话介绍"
                        placeholder: "说说你的日常或期待"
                        value: st.bio
                        onEdited: text => st.bio = text
                        onSubmitted: if (st.canNext) st.next()
                    }
                }

                Column {
                    objectName: "stepCompat"
                    visible: st.step === 1
                    width: parent.width
                    spacing: 12

                    OnboardingField {
                        objectName: "birthDate"
                        fieldFocus: st.step === 1
                        width: parent.width
                        limit: st.limits.birthDate
                        caption: "出生日期"
                        placeholder: "格式 1995-06-18，可留空"
                        value: st.birthDate
                        onEdited: text => st.birthDate = text
                        onSubmitted: if (st.canNext) st.next()
                    }
                    OnboardingField {
                        objectName: "birthTime"
                        width: parent.width
                        limit: st.limits.birthTime
                        caption: "出生时间"
                        placeholder: "格式 08:30，可留空"
                        value: st.birthTime
                        onEdited: text => st.birthTime = text
                        onSubmitted: if (st.canNext) st.next()
                    }
                    OnboardingField {
                        objectName: "birthCity"
                        width: parent.width
                        limit: st.limits.birthCity
                        caption: "出生城市"
                        placeholder: "例如：杭州"
                        value: st.birthCity
                        onEdited: text => st.birthCity = text
                        onSubmitted: if (st.canNext) st.next()
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "这些信息只用于计算契合度，不会展示给其他人；不填也不影响使用。"
                        font: AppFont.small(10.5)
                        color: C.sub
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Column {
                    objectName: "stepPrefs"
                    visible: st.step === 2
                    width: parent.width
                    spacing: 14

                    Column {
                        spacing: 6
                        Text { text: st.ageRangeText; font: AppFont.small(11.5); color: C.sub; Accessible.role: Accessible.StaticText; Accessible.name: text }
                        Row {
                            spacing: 18
                            Stepper {
                                objectName: "ageMinStepper"
                                focus: st.step === 2
                                from: 18
                                to: 99
                                text: st.ageMinLabel
                                number: st.ageMin
                                onModified: v => st.ageMin = v
                            }
                            Stepper {
                                objectName: "ageMaxStepper"
                                from: 18
                                to: 99
                                text: st.ageMaxLabel
                                number: st.ageMax
                                onModified: v => st.ageMax = v
                            }
                        }
                    }
                    SwitchRow {
                        objectName: "cityPriority"
                        title: "同城优先"
                        desc: st.cityPriorityDesc
                        checked: st.cityPriority
                        onToggled: on => st.cityPriority = on
                    }
                    SwitchRow {
                        objectName: "useCompat"
                        title: "显示契合度"
                        desc: st.useCompatDesc
                        checked: st.useCompat
                        onToggled: on => st.useCompat = on
                    }
                }

                // The bottom bar, 6 further down than the stack's spacing.
                Item {
                    width: parent.width
                    height: bar.implicitHeight + 6
                    RowLayout {
                        id: bar
                        y: 6
                        width: parent.width
                        spacing: 8
                        GhostButton {
                            objectName: "backButton"
                            visible: st.backVisible
                            title: "上一步"
                            onClicked: st.back()
                        }
                        GhostButton {
                            objectName: "skipButton"
                            visible: st.skipVisible
                            title: "暂时跳过"
                            onClicked: st.skip()
                        }
                        Item { Layout.fillWidth: true }
                        BrandButton {
                            objectName: "nextButton"
                            Layout.fillWidth: false
                            Layout.preferredWidth: 150
                            title: st.primaryTitle
                            enabled: st.canNext
                            loading: st.submitting
                            onClicked: st.next()
                        }
                    }
                }

                Text {
                    visible: st.noteVisible
                    text: "跳过也行，之后在「我的」里补全"
                    font: AppFont.small(10.5)
                    color: C.sub
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
