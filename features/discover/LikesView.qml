pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Discover

// A compact "谁喜欢我" (480 × 520) listing only the people who liked the user,
// each with "回应" and "忽略". Nothing presents it; LikesPage is the page in use.
//
//   Sheet { page: Component { LikesView {} } }
//
// "关闭" emits dismissRequested(), which the Sheet answers.
Rectangle {
    id: root
    objectName: "likesView"
    signal dismissRequested()

    width: 480
    height: 520
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    LikesViewState {
        id: st
        objectName: "likesViewState"
    }
    Component.onCompleted: st.load()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            SheetTitle {
                text: "谁喜欢我"
            }
            Text {
                objectName: "likesViewCount"
                text: st.countText
                font: AppFont.small(11)
                color: C.brand
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                horizontalPadding: 4
                verticalPadding: 3
                objectName: "likesViewClose"
                title: "关闭"
                textFont: AppFont.small(13)
                focus: true
                onClicked: root.dismissRequested()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: C.line
        }

        LoadStateView {
            page: st
            name: "likesView"
            Layout.margins: 16
            onRetry: st.load()
        }
        EmptyBox {
            objectName: "likesViewEmpty"
            visible: st.hasLoaded && st.rows.length === 0
            text: "还没有人喜欢你，完善资料更容易被看见"
            icon: "heart.slash"
            Layout.margins: 16
        }
        Item {
            visible: !st.loading && st.rows.length === 0
            Layout.fillHeight: true
        }

        ListView {
            id: list
            visible: st.rows.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            topMargin: 16
            bottomMargin: 16
            leftMargin: 16
            rightMargin: 16
            model: st.rowModel
            ScrollBar.vertical: KitScrollBar {}
            delegate: Rectangle {
                id: row
                required property var modelData
                objectName: "likesViewRow"
                FocusItem.key: row.modelData.uid
                width: ListView.view.width - 32
                implicitHeight: content.implicitHeight + 24
                color: C.card
                radius: 11
                border.color: C.line
                border.width: 0.8

                RowLayout {
                    id: content
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 11
                    Avatar {
                        url: row.modelData.avatarUrl
                        size: 44
                        ring: true
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Row {
                            spacing: 4
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                font: AppFont.medium(13.5)
                                color: C.ink
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            IconGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: row.modelData.verified
                                name: "checkmark.seal.fill"
                                size: 10
                                color: C.brand
                                spoken: "已认证"
                            }
                        }
                        MetaRow {
                            items: row.modelData.metaItems
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    CapsuleButton {
                        id: respond
                        objectName: "likesViewRespond"
                        title: "回应"
                        accessibleName: row.modelData.answerName
                        leftPadding: 13
                        rightPadding: 13
                        topPadding: 7
                        bottomPadding: 7
                        onClicked: st.respond(row.modelData.uid)
                        contentItem: Text {
                            text: respond.text
                            font: AppFont.medium(12)
                            color: "white"
                            textFormat: Text.PlainText
                            Accessible.ignored: true
                        }
                        background: Rectangle {
                            radius: 8
                            color: C.brand
                            FocusRing { shown: respond.visualFocus }
                        }
                    }
                    CapsuleButton {
                        id: ignore
                        objectName: "likesViewIgnore"
                        title: "忽略"
                        accessibleName: row.modelData.ignoreName
                        leftPadding: 13
                        rightPadding: 13
                        topPadding: 7
                        bottomPadding: 7
                        onClicked: st.ignore(row.modelData.uid)
                        contentItem: Text {
                            text: ignore.text
                            font: AppFont.medium(12)
                            color: C.sub
                            textFormat: Text.PlainText
                            Accessible.ignored: true
                        }
                        background: Rectangle {
                            radius: 8
                            color: C.bg
                            FocusRing { shown: ignore.visualFocus }
                        }
                    }
                }
            }
        }
    }
}
