import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Discover

// "筛选条件": whom to meet (this device only), the age range and two account
// preferences. Nothing changes outside the sheet before "应用筛选".
Rectangle {
    id: sheet
    objectName: "DiscoverFilterView"
    signal dismissRequested()

    width: 460
    height: 520
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    DiscoverFilterState {
        id: fs
        objectName: "discoverFilterState"
        onFinished: sheet.dismissRequested()
    }

    Component.onCompleted: {
        fs.fill()
        firstChip.forceActiveFocus()
    }

    // One choice of "想认识": the kit's radio chip in the brand's soft tint.
    component SeekChip: RadioChip {
        topPadding: 7
        bottomPadding: 7
        idleText: C.brand
        idleFill: C.brandSoft
        borderWidth: 0
    }

    component AgeSlider: RowLayout {
        id: row
        property string label
        property real value
        signal moved(real next)
        spacing: 10
        Layout.fillWidth: true
        Text {
            text: row.label
            font: AppFont.small(11)
            color: C.sub
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.preferredWidth: 28
        }
        Slider {
            id: slider
            objectName: row.objectName + "Slider"
            from: 18
            to: 99
            stepSize: 1
            snapMode: Slider.SnapAlways
            focusPolicy: Qt.StrongFocus
            Accessible.name: row.label
            Layout.fillWidth: true
            onMoved: {
                row.moved(value)
                // The state may stop the thumb at the other one.
                if (value !== row.value)
                    value = row.value
            }
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: C.line
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: C.brand
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 18
                height: 18
                radius: 9
                color: C.card
                border.color: C.brand
                border.width: 1.5
                FocusRing { shown: slider.visualFocus }
            }
        }
        Binding { target: slider; property: "value"; value: row.value }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text {
                text: "筛选条件"
                font: AppFont.title(17)
                color: C.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                id: closeButton
                objectName: "filterClose"
                title: "关闭"
                textFont: AppFont.body(13)
                padding: 4
                onClicked: sheet.dismissRequested()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: C.line
        }

        Flickable {
            id: form
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: formColumn.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: KitScrollBar {}

            ColumnLayout {
                id: formColumn
                x: 16
                y: 16
                width: form.width - 32
                spacing: 18

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Text {
                        text: "想认识"
                        font: AppFont.medium(13)
                        color: C.ink
                        // Read as the name of the chips' group below.
                        Accessible.ignored: true
                    }
                    Row {
                        spacing: 8
                        Accessible.role: Accessible.Grouping
                        Accessible.name: "想认识"
                        SeekChip {
                            id: firstChip
                            objectName: "seekChip_" + title
                            title: fs.seekOptions[0]
                            chosen: fs.seek === title
                            onClicked: fs.seek = title
                        }
                        SeekChip {
                            objectName: "seekChip_" + title
                            title: fs.seekOptions[1]
                            chosen: fs.seek === title
                            onClicked: fs.seek = title
                        }
                        SeekChip {
                            objectName: "seekChip_" + title
                            title: fs.seekOptions[2]
                            chosen: fs.seek === title
                            onClicked: fs.seek = title
                        }
                    }
                    HintLine {
                        text: "「想认识」在本机即时筛选，不发请求。"
                        size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            text: "年龄区间"
                            font: AppFont.medium(13)
                            color: C.ink
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "ageRange"
                            text: fs.rangeText
                            font: AppFont.small(11.5)
                            color: C.brand
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    AgeSlider {
                        objectName: "ageMin"
                        label: "最小"
                        value: fs.ageMin
                        onMoved: v => fs.slideMin(v)
                    }
                    AgeSlider {
                        objectName: "ageMax"
                        label: "最大"
                        value: fs.ageMax
                        onMoved: v => fs.slideMax(v)
                    }
                }

                PrivacySwitch {
                    objectName: "citySwitch"
                    title: "同城优先"
                    desc: "优先展示同城的人"
                    on: fs.cityPriority
                    onToggled: v => fs.cityPriority = v
                }
                PrivacySwitch {
                    objectName: "baziSwitch"
                    title: "显示契合度参考"
                    desc: "关闭后卡片不显示百分比"
                    on: fs.useBazi
                    onToggled: v => fs.useBazi = v
                }
                HintLine {
                    text: "条件保存在账号偏好里，刷新推荐后生效。"
                    size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            GhostButton {
                objectName: "filterReset"
                title: "重置"
                onClicked: fs.reset()
            }
            BrandButton {
                objectName: "filterApply"
                title: "应用筛选"
                loading: fs.saving
                onClicked: fs.apply()
            }
        }
    }
}
