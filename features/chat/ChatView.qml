import QtQuick
import QtQuick.Controls.Basic
import Vorn.Core
import Vorn.UI
import Vorn.Chat

// One open conversation: its header with the way back, the messages kept
// current by ChatState (poll and socket), and the input bar.
Rectangle {
    id: page
    objectName: "ChatView"
    property int tid: 0
    property string title: ""
    signal back()

    color: C.bg

    ChatState {
        id: st
        objectName: "chatState"
        tid: page.tid
    }
    Component.onCompleted: st.start()
    Component.onDestruction: st.stop()

    Rectangle {
        id: header
        width: parent.width
        height: headerRow.implicitHeight + 24
        color: C.card

        Row {
            id: headerRow
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Button {
                id: backButton
                objectName: "chatBackButton"
                anchors.verticalCenter: parent.verticalCenter
                padding: 2
                text: "返回消息"
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                onClicked: page.back()
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    FocusRing { shown: backButton.visualFocus }
                }
                contentItem: Row {
                    spacing: 3
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.left"
                        size: 13
                        color: C.ink
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "返回消息"
                        font: AppFont.small(11)
                        color: C.sub
                        textFormat: Text.PlainText
                    }
                }
            }
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                url: st.peerAvatar
                size: 32
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    objectName: "chatTitle"
                    text: page.title
                    font: AppFont.medium(14)
                    color: C.ink
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "chatCompat"
                    text: st.compatScore >= 1 ? "契合度 " + st.compatScore : "契合度待生成"
                    font: AppFont.small(10.5)
                    color: C.sub
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    Rectangle {
        id: topLine
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: C.line
    }

    ListView {
        id: list
        objectName: "messageList"
        anchors.top: topLine.bottom
        anchors.bottom: bottomLine.top
        width: parent.width
        clip: true
        spacing: 10
        topMargin: 16
        bottomMargin: 16
        model: st.messages
        ScrollBar.vertical: ScrollBar {}
        onCountChanged: if (count > 0) positionViewAtEnd()
        delegate: Item {
            id: bubbleRow
            required property var msgId
            required property string body
            required property bool mine
            required property string whenText
            required property bool isImage
            required property string imageUrl
            objectName: "messageRow"
            width: list.width
            height: bubble.height + when.height + 3
            Rectangle {
                id: bubble
                x: bubbleRow.mine ? bubbleRow.width - width - 16 : 16
                width: bubbleRow.isImage ? 168 : Math.min(bodyText.implicitWidth + 22, bubbleRow.width * 0.7)
                height: bubbleRow.isImage ? 168 : bodyText.implicitHeight + 16
                radius: 11
                color: bubbleRow.mine ? C.brand : C.card
                border.color: bubbleRow.mine ? "transparent" : C.line
                border.width: 0.8
                NetImage {
                    visible: bubbleRow.isImage
                    anchors.fill: parent
                    url: bubbleRow.imageUrl
                    corner: 11
                }
                Text {
                    id: bodyText
                    objectName: "messageText"
                    visible: !bubbleRow.isImage
                    x: 11
                    y: 8
                    width: Math.min(implicitWidth, bubbleRow.width * 0.7 - 22)
                    text: bubbleRow.body
                    wrapMode: Text.Wrap
                    font: AppFont.body(13)
                    color: bubbleRow.mine ? "white" : C.ink
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Text {
                id: when
                anchors.top: bubble.bottom
                anchors.topMargin: 3
                x: bubbleRow.mine ? bubbleRow.width - width - 16 : 16
                text: bubbleRow.whenText
                font: AppFont.small(9.5)
                color: C.sub
                textFormat: Text.PlainText
            }
        }
    }

    Rectangle {
        id: bottomLine
        anchors.bottom: inputBar.top
        width: parent.width
        height: 1
        color: C.line
    }
    Rectangle {
        id: inputBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: field.implicitHeight + 28
        color: C.card

        ImagePicker {
            id: picker
            limit: 1
            onPicked: urls => st.pickImage(urls)
        }
        Button {
            id: photoButton
            objectName: "chatPhotoButton"
            x: 14
            width: 30
            anchors.verticalCenter: parent.verticalCenter
            enabled: !st.uploading
            text: "图片"
            Accessible.name: text
            onClicked: picker.open()
            background: Item {
                FocusRing { shown: photoButton.visualFocus }
            }
            contentItem: IconGlyph {
                name: "photo"
                size: 15
                color: C.brand
                opacity: photoButton.enabled ? 1 : 0.45
            }
        }
        TextField {
            id: field
            objectName: "chatInput"
            anchors.left: photoButton.right
            anchors.leftMargin: 9
            anchors.right: sendButton.left
            anchors.rightMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 12
            rightPadding: 12
            topPadding: 9
            bottomPadding: 9
            placeholderText: "说点什么…"
            placeholderTextColor: C.sub
            color: C.ink
            font: AppFont.body(13)
            Accessible.name: placeholderText
            text: st.input
            onTextEdited: st.input = text
            onAccepted: st.send()
            background: Rectangle {
                color: C.bg
                radius: 9
                border.color: field.activeFocus ? C.brand : "transparent"
            }
        }
        Connections {
            target: st
            function onInputChanged() {
                if (field.text !== st.input)
                    field.text = st.input
            }
        }
        Button {
            id: sendButton
            objectName: "chatSendButton"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            enabled: st.canSend
            leftPadding: 16
            rightPadding: 16
            topPadding: 9
            bottomPadding: 9
            text: "发送"
            Accessible.name: text
            onClicked: st.send()
            contentItem: Text {
                text: sendButton.text
                font: AppFont.medium(12.5)
                color: "white"
                textFormat: Text.PlainText
            }
            background: Rectangle {
                radius: 9
                color: st.canSend ? C.brand : C.sub
                FocusRing { shown: sendButton.visualFocus }
            }
        }
    }
}
