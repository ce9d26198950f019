pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Me

// "通知中心": the store's notices, loaded afresh each time the page is shown.
// It draws its own header and frame; every opener shows it in a Sheet, which
// closes on dismissRequested().
Rectangle {
    id: page
    objectName: "NoticesView"
    signal dismissRequested()

    width: 460
    height: 520
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    NoticesState {
        id: st
        objectName: "noticesState"
    }

    Component.onCompleted: st.appear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            Text {
                text: "通知中心"
                font: AppFont.title(17)
                color: C.ink
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            GhostButton {
                objectName: "noticesMarkAll"
                title: "全部已读"
                onClicked: st.markAll()
            }
            LinkButton {
                id: closeButton
                objectName: "noticesClose"
                title: "关闭"
                textFont: AppFont.body(13)
                padding: 4
                onClicked: page.dismissRequested()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: C.line
        }

        Flickable {
            id: scroller
            objectName: "noticesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: KitScrollBar {}

            Column {
                id: list
                width: scroller.width
                padding: 16
                spacing: 10

                LoadStateView {
                    page: st
                    name: "notices"
                    width: list.width - 2 * list.padding
                    height: st.loading ? scroller.height - 2 * list.padding : implicitHeight
                    onRetry: st.retry()
                }

                EmptyBox {
                    objectName: "noticesEmpty"
                    width: list.width - 2 * list.padding
                    visible: st.hasLoaded && AppState.notices.length === 0
                    text: "暂时没有通知"
                    icon: "bell.slash"
                }

                Repeater {
                    model: st.noticeModel
                    delegate: CardButton {
                        id: row
                        required property var modelData
                        objectName: "noticeRow"
                        FocusItem.key: row.modelData.id
                        width: list.width - 2 * list.padding
                        padding: 12
                        title: row.modelData.title
                        accessibleName: st.spokenTitle(row.modelData.title, row.modelData.read)
                        Accessible.description: row.modelData.body
                        onClicked: st.tap(row.modelData)

                        background: Rectangle {
                            color: C.card
                            radius: 11
                            border.width: 0.8
                            border.color: C.line
                            FocusRing { shown: row.visualFocus }
                        }

                        contentItem: RowLayout {
                            spacing: 10
                            IconGlyph {
                                objectName: "noticeIcon"
                                name: st.iconFor(row.modelData.title)
                                size: 14
                                color: C.brand
                                Layout.preferredWidth: 26
                                Layout.alignment: Qt.AlignTop
                            }
                            ColumnLayout {
                                spacing: 3
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                RowLayout {
                                    id: titleLine
                                    spacing: 6
                                    Layout.fillWidth: true
                                    Text {
                                        objectName: "noticeTitle"
                                        text: row.modelData.title
                                        font: AppFont.medium(13.5)
                                        color: C.ink
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        // As wide as its words, giving way (cut at the end)
                                        // only when the dot and the time need the room.
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: implicitWidth
                                        Layout.maximumWidth: implicitWidth
                                        Layout.minimumWidth: Math.min(implicitWidth, 40)
                                    }
                                    Rectangle {
                                        objectName: "noticeDot"
                                        visible: !row.modelData.read
                                        implicitWidth: 6
                                        implicitHeight: 6
                                        radius: 3
                                        color: C.brand
                                    }
                                    Item { Layout.fillWidth: true }
                                    Text {
                                        id: timeText
                                        objectName: "noticeTime"
                                        text: row.modelData.whenText
                                        font: AppFont.small(10)
                                        color: C.sub
                                        textFormat: Text.PlainText
                                    }
                                }
                                Text {
                                    objectName: "noticeBody"
                                    Layout.fillWidth: true
                                    text: row.modelData.body
                                    font: AppFont.body(12.5)
                                    color: C.sub
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
