pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "生日提醒": the friends whose birthday is today, and the way to the
// conversations to wish them well.
SubPage {
    id: page
    objectName: "BirthdayView"
    title: "生日提醒"
    height: 580

    BirthdayState {
        id: st
        objectName: "birthdayState"
        onCloseRequested: page.dismissRequested()
    }
    Component.onCompleted: st.load()

    LoadStateView {
        page: st
        name: "birthday"
        onRetry: st.load()
    }

    PointsScroll {
        id: scroll
        visible: !st.loading

        EmptyBox {
            objectName: "birthdayEmpty"
            visible: st.hasLoaded && st.friends.length === 0
            text: "今天没有好友过生日"
            icon: "birthday.cake"
        }

        HintLine {
            objectName: "birthdayHint"
            visible: st.friends.length > 0
            text: "今天是 TA 的生日，送上一句祝福吧"
            color: C.ink
            size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            Layout.preferredWidth: scroll.columnWidth
            visible: st.friends.length > 0
            spacing: 12
            Repeater {
                model: st.friends
                delegate: CardBox {
                    id: row
                    required property var modelData
                    objectName: "birthdayRow"
                    width: scroll.columnWidth
                    padding: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Avatar { url: row.modelData.avatar; size: 44 }
                        ColumnLayout {
                            spacing: 3
                            InfoText {
                                objectName: "birthdayName"
                                text: row.modelData.nickname
                                font: AppFont.medium(13)
                                color: C.ink
                            }
                            InfoText {
                                objectName: "birthdayDate"
                                text: row.modelData.dateLine
                                font: AppFont.small(11)
                            }
                        }
                        Item { Layout.fillWidth: true }
                        GhostButton {
                            objectName: "birthdayGreetButton"
                            title: "去祝福"
                            onClicked: st.greet()
                        }
                    }
                }
            }
        }
    }
}
