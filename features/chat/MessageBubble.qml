import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// One message row in the skin of the conversation: the user's own at the
// trailing edge without avatar or border, the peer's at the leading edge with
// a 26 px avatar and the skin's border. A picture ("image") shows alone at
// 168 × 168 and opens the viewer through activated(); anything else is a
// bubble of selectable plain text over its time line.
Item {
    id: row
    // The message (the list's roles).
    property string msgId
    property string kind
    property string body
    property bool mine
    property string whenText
    property bool isImage
    property string imageUrl
    // The peer's avatar ("" while it has not loaded) and the applied skin.
    property string peerAvatar
    // Read out before each of the peer's messages.
    property string peerName
    property string bubbleKey
    property string fontKey
    property string boardKey
    signal activated()

    readonly property real sideRoom: 60
    readonly property real gap: 7
    readonly property real contentRoom: Math.max(40, width - sideRoom - gap - (mine ? 0 : avatar.width + gap))

    objectName: "messageRow"
    implicitHeight: Math.max(mine ? 0 : avatar.height, content.height)

    Avatar {
        id: avatar
        objectName: "messageAvatar"
        visible: !row.mine
        y: row.height - height
        url: row.peerAvatar
        size: 26
    }

    Column {
        id: content
        x: row.mine ? row.width - width : avatar.width + row.gap
        y: row.height - height
        spacing: 3

        CardButton {
            id: picture
            objectName: "messagePicture"
            visible: row.isImage
            width: 168
            height: 168
            // The picture fills the whole square: the style's own inset is dropped too.
            padding: 0
            horizontalPadding: 0
            verticalPadding: 0
            title: "图片"
            accessibleName: KitText.spokenMessage(row.mine, row.peerName, title)
            onClicked: row.activated()
            contentItem: NetImage {
                objectName: "messagePictureImage"
                url: row.imageUrl
                contentMode: NetImage.Fill
                corner: SkinTokens.bubbleRadius
            }
            background: Item {
                FocusRing { shown: picture.visualFocus }
            }
        }

        Rectangle {
            id: bubble
            objectName: "messageBubble"
            visible: !row.isImage
            anchors.right: row.mine ? parent.right : undefined
            width: bodyText.width + 22
            height: bodyText.height + 16
            radius: SkinTokens.bubbleRadius
            color: SkinTokens.bubbleFill(row.bubbleKey, row.mine)
            border.width: 0.8
            border.color: row.mine ? "transparent" : SkinTokens.bubbleStroke(row.bubbleKey)

            // The text's natural width, so a short message keeps a short bubble.
            Text {
                id: measure
                visible: false
                text: row.body
                font: bodyText.font
                textFormat: Text.PlainText
            }
            TextEdit {
                id: bodyText
                objectName: "messageText"
                x: 11
                y: 8
                width: Math.min(Math.ceil(measure.implicitWidth) + 1, row.contentRoom - 22)
                text: row.body
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font: SkinTokens.messageFont(row.fontKey, 13)
                color: SkinTokens.bubbleText(row.bubbleKey, row.mine)
                selectionColor: C.alpha(C.brand, 0.35)
                selectedTextColor: color
                activeFocusOnTab: false
                Accessible.role: Accessible.StaticText
                Accessible.name: KitText.spokenMessage(row.mine, row.peerName, text)
            }
        }

        Text {
            id: when
            objectName: "messageTime"
            visible: !row.isImage
            anchors.right: row.mine ? parent.right : undefined
            text: row.whenText
            font: AppFont.small(9.5)
            color: SkinTokens.boardText(row.boardKey)
            opacity: 0.62
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
