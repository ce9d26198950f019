import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.SignIn

// "编辑资料": the profile and optional birth data, saved through the store.
SubPage {
    id: page
    objectName: "ProfileEditPage"
    title: "编辑资料"
    height: 680

    ProfileEditPageState {
        id: st
        objectName: "profileEditPageState"
    }

    Component.onCompleted: st.fill()

    component Field: ColumnLayout {
        id: field
        property string label
        property string placeholder
        property string value
        signal edited(string text)
        Layout.fillWidth: true
        spacing: 4
        Text {
            text: field.label
            font: AppFont.small(11)
            color: C.sub
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        EditField {
            objectName: field.objectName + "Input"
            label: field.label
            radius: 9
            // 7 above and below the line of text.
            implicitHeight: editor.implicitHeight + 10
            text: field.value
            placeholder: field.placeholder
            onEdited: text => field.edited(text)
        }
    }

    component ChipGroup: ColumnLayout {
        id: group
        property string title
        property var options
        property string current
        signal picked(string value)
        spacing: 4
        // Read as the name of the chips' group below.
        Text { text: group.title; font: AppFont.small(11); color: C.sub; Accessible.ignored: true }
        ChoiceChips {
            objectName: group.objectName + "Chips"
            label: group.title
            bordered: false
            options: group.options
            current: group.current
            onPicked: value => group.picked(value)
        }
    }

    Flickable {
        id: formScroll
        objectName: "profileEditScroll"
        // 4 of room on each side inside the clip for the fields' focus rings;
        // the negative margins keep the cards in place.
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: -4
        Layout.rightMargin: -4
        contentHeight: column.implicitHeight + 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Shown whenever fields are hidden below; the cards give way to it.
        ScrollBar.vertical: KitScrollBar {
            id: formBar
        }

        ColumnLayout {
            id: column
            x: 4
            width: formScroll.width - 8 - (formBar.policy === ScrollBar.AlwaysOn ? formBar.width : 0)
            spacing: 12

            CardBox {
                padding: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Text { text: "基本资料"; font: AppFont.small(12); color: C.sub; Accessible.role: Accessible.StaticText; Accessible.name: text }
                    Field {
                        objectName: "nickname"
                        label: "昵称"
                        placeholder: "怎么称呼你"
                        value: st.nickname
                        onEdited: text => st.nickname = text
                    }
                    RowLayout {
                        spacing: 10
                        ChipGroup {
                            objectName: "gender"
                            title: "我是"
                            options: st.genderOptions
                            current: st.gender
                            onPicked: value => st.gender = value
                        }
                        ChipGroup {
                            objectName: "seekGender"
                            title: "想认识"
                            options: st.seekOptions
                            current: st.seekGender
                            onPicked: value => st.seekGender = value
                        }
                    }
                    Field {
                        objectName: "city"
                        label: "城市"
                        placeholder: "所在城市"
                        value: st.city
                        onEdited: text => st.city = text
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            text: "一句话介绍"
                            font: AppFont.small(11)
                            color: C.sub
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        EditField {
                            objectName: "bioInput"
                            tall: true
                            label: "一句话介绍"
                            radius: 9
                            implicitHeight: 76
                            text: st.bio
                            limit: st.bioLimit
                            onEdited: text => st.bio = text
                            Text {
                                x: 10
                                y: 7
                                visible: st.bio === ""
                                text: "慢热，做饭还行，周末会去走路"
                                font: AppFont.body(13)
                                color: C.sub
                                textFormat: Text.PlainText
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }

            CardBox {
                padding: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Text { text: "契合档案"; font: AppFont.small(12); color: C.sub; Accessible.role: Accessible.StaticText; Accessible.name: text }
                    Text {
                        text: "仅自己可见 · 不展示生日与出生时间"
                        font: AppFont.small(10.5)
                        color: C.alpha(C.sub, 0.85)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: "填写出生信息后，会生成你的能量特质与契合分析，仅用于匹配参考。"
                        font: AppFont.small(11)
                        color: C.sub
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Field {
                        objectName: "birthDate"
                        label: "出生日期"
                        placeholder: "如 1996-08-12"
                        value: st.birthDate
                        onEdited: text => st.birthDate = text
                    }
                    Field {
                        objectName: "birthTime"
                        label: "出生时间"
                        placeholder: "选填，如 08:30"
                        value: st.birthTime
                        onEdited: text => st.birthTime = text
                    }
                    Field {
                        objectName: "birthCity"
                        label: "出生城市"
                        placeholder: "如 杭州"
                        value: st.birthCity
                        onEdited: text => st.birthCity = text
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        GhostButton {
                            objectName: "withholdBirthButton"
                            title: "不透露"
                            onClicked: st.clearBirth()
                        }
                        Text {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: "出生信息只用于计算匹配参考，不会展示给其他人。"
                            font: AppFont.small(10.5)
                            color: C.sub
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            BrandButton {
                objectName: "saveButton"
                title: "保存"
                loading: st.saving
                onClicked: st.save()
            }
        }
    }
}
