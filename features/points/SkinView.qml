pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "装扮中心": the chat skins slot by slot; an unlocked skin is switched on
// here, and open conversations take it at once.
SubPage {
    id: page
    objectName: "SkinView"
    title: "装扮中心"

    SkinState {
        id: st
        objectName: "skinState"
    }
    Component.onCompleted: st.load()

    LoadingHint { visible: st.loading }

    PointsScroll {
        id: scroll
        visible: !st.loading

        PageError { objectName: "skinError"; text: st.err }

        HintLine {
            objectName: "skinHint"
            text: "未解锁的装扮可以在礼柜兑换或抽奖保底获得。"
            size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            Layout.preferredWidth: scroll.columnWidth
            spacing: 12
            Repeater {
                model: st.sections
                delegate: Column {
                    id: section
                    required property var modelData
                    objectName: "skinSection"
                    width: scroll.columnWidth
                    spacing: 12
                    InfoText {
                        objectName: "skinSectionLabel"
                        topPadding: 2
                        text: section.modelData.label
                        font: AppFont.medium(14)
                        color: C.ink
                    }
                    Repeater {
                        model: section.modelData.skins
                        delegate: CardBox {
                            id: card
                            required property var modelData
                            objectName: "skinCard"
                            width: scroll.columnWidth
                            padding: 12
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10
                                ColumnLayout {
                                    spacing: 3
                                    InfoText {
                                        objectName: "skinName"
                                        text: card.modelData.name
                                        font: AppFont.small(13)
                                        color: card.modelData.unlocked ? C.ink : C.sub
                                    }
                                    InfoText {
                                        text: card.modelData.desc
                                        font: AppFont.small(11)
                                    }
                                }
                                Item { Layout.fillWidth: true }
                                Pill {
                                    objectName: "skinActive"
                                    visible: card.modelData.state === "active"
                                    text: "使用中"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                CapsuleButton {
                                    objectName: "skinSwitch"
                                    visible: card.modelData.state === "switch"
                                    enabled: !st.switching
                                    title: card.modelData.buttonTitle
                                    textSize: 11.5
                                    verticalPadding: 5
                                    leftPadding: 10
                                    rightPadding: 10
                                    onClicked: st.apply(card.modelData.slot, card.modelData.key)
                                }
                                InfoText {
                                    objectName: "skinLocked"
                                    visible: card.modelData.state === "locked"
                                    text: "未解锁"
                                    font: AppFont.small(11)
                                }
                            }
                        }
                    }
                    EmptyBox {
                        objectName: "skinSectionEmpty"
                        width: scroll.columnWidth
                        visible: section.modelData.skins.length === 0
                        text: "暂无可选样式"
                        icon: "paintpalette"
                    }
                }
            }
        }
    }
}
