pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "我的礼物柜": the gifts received and sent, by segment; a received gift is
// redeemed here into a skin, which the skins centre then offers.
SubPage {
    id: page
    objectName: "CabinetView"
    title: "我的礼物柜"
    height: 660

    CabinetState {
        id: st
        objectName: "cabinetState"
    }
    Component.onCompleted: st.load()

    LoadStateView {
        page: st
        name: "cabinet"
        onRetry: st.load()
    }

    PointsScroll {
        id: scroll
        visible: !st.loading

        HintLine {
            text: "收到和送出的礼物"
            size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            objectName: "cabinetSegments"
            spacing: 8
            ChipView {
                objectName: "cabinetSegAll"
                text: "全部"
                on: st.seg === 0
                textSize: 11.5
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                onClicked: st.seg = 0
            }
            ChipView {
                objectName: "cabinetSegReceived"
                text: "我收到的"
                on: st.seg === 1
                textSize: 11.5
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                onClicked: st.seg = 1
            }
            ChipView {
                objectName: "cabinetSegSent"
                text: "我送出的"
                on: st.seg === 2
                textSize: 11.5
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                onClicked: st.seg = 2
            }
        }

        Column {
            Layout.preferredWidth: scroll.columnWidth
            visible: st.items.length > 0
            spacing: 12
            Repeater {
                model: st.itemModel
                delegate: CardBox {
                    id: card
                    required property var modelData
                    objectName: "cabinetItem"
                    FocusItem.key: card.modelData.id
                    width: scroll.columnWidth
                    padding: 14
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Row {
                            spacing: 8
                            InfoText {
                                objectName: "cabinetItemName"
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.modelData.name
                                font: AppFont.medium(14)
                                color: C.ink
                            }
                            Pill {
                                objectName: "cabinetRedeemed"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: card.modelData.redeemed
                                text: "已兑换"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        HintLine {
                            objectName: "cabinetFromLine"
                            text: card.modelData.fromLine
                            size: 11.5
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        HintLine {
                            objectName: "cabinetMemorial"
                            visible: card.modelData.redeemed
                            text: card.modelData.memorial
                            size: 11.5
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Column {
                            Layout.fillWidth: true
                            visible: card.modelData.options.length > 0
                            spacing: 8
                            Repeater {
                                model: card.modelData.options
                                delegate: RowLayout {
                                    id: option
                                    required property var modelData
                                    objectName: "cabinetOption"
                                    width: parent ? parent.width : 0
                                    spacing: 8
                                    ColumnLayout {
                                        spacing: 2
                                        InfoText {
                                            objectName: "cabinetOptionName"
                                            text: option.modelData.name
                                            font: AppFont.small(12)
                                            color: C.ink
                                        }
                                        InfoText { text: option.modelData.desc; font: AppFont.small(11) }
                                    }
                                    Item { Layout.fillWidth: true }
                                    CapsuleButton {
                                        objectName: "cabinetRedeemButton"
                                        title: card.modelData.buttonTitle
                                        accessibleName: option.modelData.buttonName
                                        textSize: 11.5
                                        verticalPadding: 5
                                        leftPadding: 10
                                        rightPadding: 10
                                        onClicked: st.redeem(card.modelData.id, option.modelData.key)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        EmptyBox {
            objectName: "cabinetEmpty"
            visible: st.hasLoaded && st.items.length === 0
            text: st.emptyText
            icon: "shippingbox"
        }
    }
}
