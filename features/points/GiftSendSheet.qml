pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Points

// "送个礼物": the shop's gifts for one conversation, sent through the store.
// It stays open after a send; the close button ends it.
SubPage {
    id: page
    objectName: "GiftSendSheet"
    property string tid
    property string peerName: ""
    title: "送个礼物"
    height: 600

    GiftSendState {
        id: st
        objectName: "giftSendState"
        tid: page.tid
        peerName: page.peerName
    }
    Component.onCompleted: st.load()

    LoadingHint { visible: st.loading }

    PointsScroll {
        id: scroll
        visible: !st.loading
        spacing: 10

        HintLine {
            objectName: "giftSendError"
            visible: st.err.length > 0
            text: st.err
            color: C.brand
            size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            InfoText { objectName: "giftSendHeader"; text: st.header; font: AppFont.small(12) }
            Item { Layout.fillWidth: true }
            InfoText {
                objectName: "giftSendPoints"
                text: st.pointsLine
                font: AppFont.small(12)
                color: C.brand
            }
        }

        Column {
            id: giftList
            Layout.preferredWidth: scroll.columnWidth
            spacing: 10
            Repeater {
                model: st.gifts
                delegate: CardBox {
                    id: entry
                    required property var modelData
                    required property int index
                    objectName: "giftSendCard"
                    width: scroll.columnWidth
                    padding: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ColumnLayout {
                            spacing: 4
                            Row {
                                spacing: 6
                                InfoText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: entry.modelData.name
                                    font: AppFont.medium(13.5)
                                    color: C.ink
                                }
                                Pill {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: entry.modelData.birthday
                                    text: "生日专属"
                                }
                            }
                            InfoText {
                                text: entry.modelData.priceText
                                font: AppFont.small(11.5)
                                color: C.brand
                            }
                        }
                        Item { Layout.fillWidth: true }
                        CapsuleButton {
                            objectName: "giftSendButton"
                            title: entry.modelData.label
                            accessibleName: entry.modelData.sendName
                            enabled: entry.modelData.enabled
                            textSize: 11.5
                            verticalPadding: 5
                            textColor: entry.modelData.affordable ? "white" : C.sub
                            fill: entry.modelData.affordable ? C.brand : C.bg
                            onClicked: st.send(entry.index)
                        }
                    }
                }
            }
        }

        EmptyBox {
            objectName: "giftSendEmpty"
            visible: st.gifts.length === 0
            text: "礼物正在准备中"
            icon: "gift"
        }
    }
}
