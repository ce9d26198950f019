pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Me

// "匹配偏好": the age range as two free-text fields and the same-city switch,
// prefilled once from the store. It draws its own header and frame; a
// successful save closes it, a failed one leaves what was typed.
Rectangle {
    id: page
    objectName: "PrefsView"
    signal dismissRequested()

    width: 400
    height: 300
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    PrefsState {
        id: st
        objectName: "prefsState"
        onDismissRequested: page.dismissRequested()
    }

    Component.onCompleted: st.appear()

    // A narrow one-line field that takes any text.
    component NumberField: TextField {
        id: field
        implicitWidth: 62
        leftPadding: 10
        rightPadding: 10
        topPadding: 8
        bottomPadding: 8
        font: AppFont.body(13)
        color: C.ink
        placeholderTextColor: C.sub
        selectByMouse: true
        Accessible.name: placeholderText
        background: Rectangle {
            color: C.bg
            radius: 8
            border.color: field.activeFocus ? C.brand : C.line
            border.width: field.activeFocus ? 1.5 : 0.8
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "匹配偏好"
                font: AppFont.title(17)
                color: C.ink
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                id: closeButton
                objectName: "prefsClose"
                title: "关闭"
                textFont: AppFont.body(13)
                padding: 4
                onClicked: page.dismissRequested()
            }
        }

        CardBox {
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    text: "匹配参考只作筛选参考，不是命定结果。"
                    font: AppFont.small(10.5)
                    color: C.sub
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    Layout.topMargin: 8
                    text: "期望年龄范围"
                    font: AppFont.medium(13)
                    color: C.ink
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                RowLayout {
                    Layout.topMargin: 6
                    spacing: 10
                    NumberField {
                        objectName: "prefsAgeMin"
                        placeholderText: "最小"
                        text: st.ageMin
                        onTextEdited: st.ageMin = text
                    }
                    Text {
                        text: "至"
                        font: AppFont.small(12)
                        color: C.sub
                        textFormat: Text.PlainText
                        Accessible.ignored: true
                    }
                    NumberField {
                        objectName: "prefsAgeMax"
                        placeholderText: "最大"
                        text: st.ageMax
                        onTextEdited: st.ageMax = text
                        // The last field: Return saves, as the button does.
                        Keys.onReturnPressed: if (!st.saving) st.save()
                        Keys.onEnterPressed: if (!st.saving) st.save()
                    }
                    Text {
                        text: "岁"
                        font: AppFont.small(12)
                        color: C.sub
                        textFormat: Text.PlainText
                        Accessible.ignored: true
                    }
                    Item { Layout.fillWidth: true }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    spacing: 10
                    ColumnLayout {
                        spacing: 1
                        Layout.fillWidth: true
                        Text {
                            text: "优先同城"
                            Layout.fillWidth: true
                            font: AppFont.body(12.5)
                            color: C.ink
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            text: "开启后优先推荐同城用户"
                            Layout.fillWidth: true
                            font: AppFont.small(10.5)
                            color: C.sub
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    KitSwitch {
                        objectName: "prefsCityPriority"
                        text: "优先同城"
                        checked: st.cityPriority
                        onToggled: st.cityPriority = checked
                    }
                }
            }
        }

        BrandButton {
            objectName: "prefsSave"
            title: "保存"
            loading: st.saving
            onClicked: st.save()
        }

        Item { Layout.fillHeight: true }
    }
}
