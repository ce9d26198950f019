pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "礼物商城": the gifts on offer and the user's points. Gifts are given in a
// conversation or on a post; the page only points there.
SubPage {
    id: page
    objectName: "GiftShopView"
    title: "礼物商城"

    GiftShopState {
        id: st
        objectName: "giftShopState"
        onCloseRequested: page.dismissRequested()
    }
    Component.onCompleted: st.load()

    LoadStateView {
        page: st
        name: "giftShop"
        onRetry: st.load()
    }

    PointsScroll {
        id: scroll
        visible: !st.loading

        CardBox {
            objectName: "giftShopPointsCard"
            visible: st.hasLoaded
            padding: 16
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                ColumnLayout {
                    spacing: 4
                    InfoText { text: "我的积分"; font: AppFont.small(12) }
                    InfoText {
                        objectName: "giftShopPoints"
                        text: st.pointsText
                        font: AppFont.system(26, Font.Bold)
                        color: C.brand
                    }
                }
                Item { Layout.fillWidth: true }
                GhostButton {
                    objectName: "giftCabinetButton"
                    title: "我的礼柜"
                    onClicked: st.goCabinet()
                }
            }
        }

        HintLine {
            text: "礼物在聊天或动态里送给对方，送出后进入对方礼柜；收礼后可兑换装扮。"
            size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            id: giftList
            Layout.preferredWidth: scroll.columnWidth
            spacing: 12
            Repeater {
                model: st.gifts
                delegate: CardBox {
                    id: entry
                    required property var modelData
                    objectName: "giftShopCard"
                    width: scroll.columnWidth
                    padding: 14
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ColumnLayout {
                            spacing: 5
                            Row {
                                spacing: 8
                                InfoText {
                                    objectName: "giftName"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: entry.modelData.name
                                    font: AppFont.medium(14)
                                    color: C.ink
                                }
                                Pill {
                                    objectName: "giftBirthday"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: entry.modelData.birthday
                                    text: "生日专属"
                                }
                            }
                            InfoText {
                                objectName: "giftPrice"
                                text: entry.modelData.priceText
                                font: AppFont.small(12)
                                color: C.brand
                            }
                        }
                        Item { Layout.fillWidth: true }
                        CapsuleButton {
                            objectName: "giftGiveButton"
                            title: entry.modelData.buttonTitle
                            accessibleName: entry.modelData.buttonName
                            enabled: entry.modelData.affordable
                            textColor: entry.modelData.affordable ? C.brand : C.sub
                            onClicked: st.goGive()
                        }
                    }
                }
            }
        }

        EmptyBox {
            objectName: "giftShopEmpty"
            visible: st.hasLoaded && st.gifts.length === 0
            text: "礼物正在准备中"
            icon: "gift"
        }
    }
}
