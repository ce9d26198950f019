pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Compat

// "契合度报告" (560 × 660) between the signed-in user and the person `uid`:
//
//   Sheet { page: Component { CompatReportPage { uid: "12"; name: "小林" } } }
//
// `name` is shown when the report names nobody. The page loads the report once
// when it is built; a member may rebuild it, a non-member sees the preview and
// the paywall, whose "查看会员权益" opens the member centre over the report.
// "关闭" emits dismissRequested(), which the presenting Sheet answers.
Rectangle {
    id: page
    objectName: "CompatReportPage"
    property string uid
    property string name
    // The name under the other spelling some presenters use.
    property string fallbackName: name
    readonly property ReportPageState report: st
    signal dismissRequested()

    width: 560
    height: 660
    // Its own scroll view takes what a short window leaves: the sheet gives
    // it the room there is, so the header stays and one bar shows.
    readonly property bool fitsRoom: true
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    ReportPageState {
        id: st
        objectName: "reportPageState"
        uid: page.uid
        fallbackName: page.fallbackName
    }
    Component.onCompleted: st.loadReport()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CompatHeader {
            title: "契合度报告"
            onCloseClicked: page.dismissRequested()
            GhostButton {
                objectName: "reportRebuildButton"
                visible: st.showRebuild
                title: st.rebuildTitle
                onClicked: st.rebuildReport()
            }
        }

        LoadingHint {
            objectName: "reportLoading"
            visible: st.loading
        }

        CompatScroll {
            objectName: "reportScroll"
            visible: !st.loading
            padding: 16
            spacing: 14

            EmptyBox {
                objectName: "reportError"
                visible: st.err.length > 0
                text: st.err
                icon: "exclamationmark.bubble"
            }

            CardBox {
                objectName: "reportHeadCard"
                visible: st.showReport
                padding: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        CompatText {
                            objectName: "reportHeadTitle"
                            Layout.fillWidth: false
                            Layout.maximumWidth: 400
                            text: st.headTitle
                            font: AppFont.medium(14)
                        }
                        Pill {
                            objectName: "reportPill"
                            text: st.pillText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                    }
                    CompatText {
                        objectName: "reportGenerated"
                        visible: st.isMember
                        text: st.generatedLine
                        font: AppFont.small(11.5)
                        color: C.sub
                    }
                    CompatText {
                        objectName: "reportRebuildNote"
                        visible: st.isMember
                        text: "报告由双方资料与互动记录生成，可随时重建。"
                        font: AppFont.small(11)
                        color: C.sub
                    }
                    CompatText {
                        objectName: "reportUnlocked"
                        visible: !st.isMember
                        text: st.unlockedLine
                        font: AppFont.small(11.5)
                        color: C.sub
                    }
                }
            }

            CardBox {
                objectName: "reportPaywall"
                visible: st.showReport && st.locked
                padding: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        IconGlyph { name: "lock.fill"; size: 13; color: C.brand }
                        CompatText {
                            objectName: "reportPaywallTitle"
                            text: st.paywallTitle
                            font: AppFont.medium(13.5)
                        }
                    }
                    CompatText {
                        objectName: "reportPaywallDesc"
                        text: st.paywallDesc
                        font: AppFont.body(12)
                        color: C.sub
                    }
                    BrandButton {
                        objectName: "reportMemberButton"
                        title: "查看会员权益"
                        onClicked: st.openMemberCenter()
                    }
                    CompatText {
                        text: "当前版本不提供在线支付，开通请联系在线客服。"
                        font: AppFont.small(10.5)
                        color: C.sub
                    }
                }
            }

            CardBox {
                id: dimsCard
                objectName: "reportDimsCard"
                visible: st.showReport
                padding: 16
                Column {
                    id: dimColumn
                    // A layout leaves out an item without a size of its own.
                    Layout.preferredWidth: dimsCard.width - 2 * dimsCard.padding
                    spacing: 12
                    Repeater {
                        model: st.dims
                        delegate: ReportDimEntry {
                            required property var modelData
                            width: dimColumn.width
                            dim: modelData
                        }
                    }
                }
            }

            CompatText {
                objectName: "reportFootnote"
                visible: st.showReport
                text: "契合度报告基于双方资料与互动记录生成，仅作为相处方式的参考，不构成任何预测性结论。"
                font: AppFont.small(10.5)
                color: C.sub
            }
        }
    }

    // The member centre over the report: closing it, by any means, leaves
    // the report as it was.
    Sheet {
        id: memberSheet
        objectName: "reportMemberSheet"
        shown: st.showMemberCenter
        page: Component { MemberCenterPage {} }
        onDismissed: st.showMemberCenter = false
    }
}
