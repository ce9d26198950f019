pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Compat

// "契合档案" (520 × 680): the trait analysis, the energy spread and the people
// the service suggests, or, without birth data, the way to the profile
// editor ("去完善资料" opens "编辑资料" over this page; the profile is read
// again when it closes). "关闭" emits dismissRequested().
SubPage {
    id: page
    objectName: "CompatProfileView"
    title: "契合档案"
    height: 680

    CompatProfileState {
        id: st
        objectName: "compatProfileState"
    }
    Component.onCompleted: st.loadProfile()

    LoadingHint {
        objectName: "compatLoading"
        visible: st.loading
    }

    CompatScroll {
        id: scroll
        objectName: "compatScroll"
        visible: !st.loading
        bottomPadding: 10
        ringRoom: 4

        HintLine {
            objectName: "compatError"
            visible: st.err.length > 0
            text: st.err
            color: C.brand
            size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The profile.
        CardBox {
            objectName: "compatAnalysisCard"
            visible: st.showProfile
            padding: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                CompatText { text: "契合分析"; font: AppFont.small(12); color: C.sub }
                CompatText { objectName: "compatDominant"; text: st.dominantLine; font: AppFont.small(13) }
                CompatText { objectName: "compatComplement"; text: st.complementLine; font: AppFont.small(13) }
                CompatText {
                    objectName: "compatCompleteness"
                    text: st.completenessLine
                    font: AppFont.small(12)
                    color: C.sub
                }
            }
        }

        CardBox {
            id: energyCard
            objectName: "compatEnergyCard"
            visible: st.showProfile && st.showEnergy
            padding: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                CompatText { text: "能量特质分布"; font: AppFont.small(12); color: C.sub }
                // A positioner needs a width of its own: the item takes the
                // card's, the column its rows' heights.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: energyColumn.implicitHeight
                    Column {
                        id: energyColumn
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: st.energyRows
                            delegate: Item {
                                id: energyRow
                                required property var modelData
                                objectName: "energyRow"
                                width: energyColumn.width
                                implicitHeight: Math.max(energyLabel.implicitHeight, 8) + 6
                                Text {
                                    id: energyLabel
                                    width: 42
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: energyRow.modelData.label
                                    font: AppFont.small(12)
                                    color: C.ink
                                    textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Rectangle {
                                    objectName: "energyTrack"
                                    readonly property real meterValue: energyRow.modelData.fraction
                                    readonly property Item meterFill: energyFill
                                    x: 50
                                    width: parent.width - 50 - 46
                                    height: 8
                                    radius: 4
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: C.bg
                                    Rectangle {
                                        id: energyFill
                                        objectName: "energyFill"
                                        width: parent.width * energyRow.modelData.fraction
                                        height: parent.height
                                        radius: 4
                                        color: C.brand
                                    }
                                }
                                Text {
                                    objectName: "energyPercent"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 38
                                    horizontalAlignment: Text.AlignRight
                                    text: energyRow.modelData.percent
                                    font: AppFont.small(11)
                                    color: C.sub
                                    textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: energyRow.modelData.label + " " + text
                                }
                            }
                        }
                    }
                }
            }
        }

        CompatText {
            visible: st.showProfile
            Layout.topMargin: 4
            text: "契合参考"
            font: AppFont.medium(14)
        }
        HintLine {
            visible: st.showProfile
            text: "按能量特质与兴趣重合度排序，仅供参考，不构成任何预测。"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        EmptyBox {
            objectName: "compatNoMatches"
            visible: st.showProfile && st.matches.length === 0
            text: "暂时没有契合参考对象，等更多朋友完善资料后会出现"
            icon: "person.2"
        }
        Column {
            id: matchColumn
            Layout.preferredWidth: scroll.columnWidth
            visible: st.showProfile && st.matches.length > 0
            spacing: 12
            Repeater {
                model: st.matches
                delegate: MatchCard {
                    required property var modelData
                    width: matchColumn.width
                    match: modelData
                }
            }
        }

        // Without a profile.
        CardBox {
            objectName: "compatNoProfileCard"
            visible: !st.showProfile
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                CompatText { text: "还没有生成契合档案"; font: AppFont.medium(14) }
                HintLine {
                    text: "在「编辑资料 - 契合档案」里填写出生日期（出生时间可选），这里会生成你的能量特质与契合分析。"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                CompatText { text: "提示：出生时间不填也能生成基础档案。"; font: AppFont.small(11); color: C.sub }
            }
        }
        GhostButton {
            objectName: "compatEditButton"
            visible: !st.showProfile
            title: "去完善资料"
            onClicked: editSheet.open()
        }
    }

    Sheet {
        id: editSheet
        objectName: "compatEditSheet"
        route: "editProfile"
        onDismissed: st.loadProfile()
    }
}
