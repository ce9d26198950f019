pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Feed

// "说点友善的话。": one post with the comments that came with it, and a field
// to answer it. Closes itself once a comment is accepted.
Rectangle {
    id: root
    property alias post: cst.post
    signal dismissRequested()

    objectName: "CommentSheet"
    width: 460
    height: 520
    implicitWidth: width
    implicitHeight: height
    color: C.card

    CommentState {
        id: cst
        objectName: "commentState"
        onSent: root.dismissRequested()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text {
                text: "说点友善的话。"
                font: AppFont.title(17)
                color: C.ink
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                objectName: "commentClose"
                title: "关闭"
                textFont: AppFont.body(13)
                onClicked: root.dismissRequested()
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: C.line }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: thread.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: KitScrollBar {}

            Column {
                id: thread
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 12

                Text {
                    objectName: "commentPostText"
                    width: parent.width
                    text: cst.post.text
                    font: AppFont.body(13.5)
                    color: C.ink
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                // The sheet has no request for the rest, so the line only tells.
                Text {
                    objectName: "commentShowAll"
                    visible: cst.showAllText !== ""
                    text: cst.showAllText
                    font: AppFont.small(11)
                    color: C.brand
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                EmptyBox {
                    objectName: "commentEmpty"
                    width: parent.width
                    visible: !cst.hasComments
                    text: cst.emptyText
                    icon: "bubble.left"
                }
                Repeater {
                    model: cst.comments
                    delegate: CommentRow {
                        required property var modelData
                        width: thread.width
                        author: PostText.commentAuthor(modelData)
                        avatarUrl: PostText.commentAvatar(modelData)
                        when: modelData.whenText
                        body: modelData.text
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: C.line }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 10
            TextField {
                id: field
                objectName: "commentField"
                Layout.fillWidth: true
                placeholderText: "友善一点…"
                placeholderTextColor: C.sub
                font: AppFont.body(13)
                color: C.ink
                leftPadding: 12
                rightPadding: 12
                topPadding: 9
                bottomPadding: 9
                selectByMouse: true
                Accessible.name: "友善一点…"
                background: Rectangle {
                    color: C.bg
                    radius: 9
                    border.color: C.brand
                    border.width: field.activeFocus ? 1.5 : 0
                }
                onTextEdited: cst.text = text
                // Only the button sends.
                Keys.onReturnPressed: {}
                Keys.onEnterPressed: {}
            }
            Binding { target: field; property: "text"; value: cst.text }
            ClusterCaret { target: field }
            BrandButton {
                objectName: "commentSend"
                title: "发送"
                enabled: cst.canSend
                loading: cst.sending
                Layout.fillWidth: false
                Layout.preferredWidth: 96
                onClicked: cst.send()
            }
        }
    }
}
