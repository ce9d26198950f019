pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Feed
import Vorn.UI

// One post as its builder hands it over: header, text, up to three pictures,
// the like and comment buttons and the gift count. What a tap does is the
// builder's business (like(), comment(), image(url)).
CardBox {
    id: root
    property string name
    property string avatarUrl
    property string pill
    property var metaItems: []
    property string body
    property var pictures: []
    property bool liked: false
    property string likeIcon: "heart"
    property string likeCount: "0"
    property string commentLabel: "回应"
    property string likeName: "赞 0"
    property string commentName: "回应"
    property string gifts
    // A like of this post is on its way: further taps are ignored.
    property bool likeBusy: false
    signal like()
    signal comment()
    signal image(string url)

    objectName: "postCard"
    padding: 15

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Avatar {
            url: root.avatarUrl
            size: 38
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            RowLayout {
                spacing: 6
                Layout.fillWidth: true
                Text {
                    objectName: "postAuthor"
                    text: root.name
                    font: AppFont.medium(14)
                    color: C.ink
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.maximumWidth: 260
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Pill {
                    objectName: "postPill"
                    visible: root.pill !== ""
                    text: root.pill
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.pill
                }
                Item { Layout.fillWidth: true }
            }
            MetaRow {
                objectName: "postMeta"
                items: root.metaItems
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // Selectable and never cut.
    TextEdit {
        objectName: "postText"
        visible: root.body !== ""
        text: root.body
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: false
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        font: AppFont.body(14)
        color: C.ink
        selectionColor: C.brandSoft
        selectedTextColor: C.ink
        Layout.fillWidth: true
        Layout.topMargin: 10
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        id: cells
        objectName: "postPictures"
        visible: root.pictures.length > 0
        spacing: 6
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.preferredHeight: 112
        Repeater {
            model: root.pictures
            delegate: CardButton {
                id: cell
                required property string modelData
                required property int index
                objectName: "postPicture"
                width: (cells.width - cells.spacing * (root.pictures.length - 1)) / root.pictures.length
                height: 112
                accessibleName: PostText.pictureName(cell.index, root.name)
                onClicked: root.image(cell.modelData)
                contentItem: NetImage {
                    url: cell.modelData
                    contentMode: NetImage.Fill
                    corner: 10
                }
                background: Rectangle {
                    radius: 10
                    color: "transparent"
                    FocusRing { shown: cell.visualFocus }
                }
                padding: 0
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        spacing: 18
        LinkButton {
            objectName: "likeButton"
            glyph: root.likeIcon
            title: root.likeCount
            accessibleName: root.likeName
            tint: root.liked ? C.brand : C.sub
            textFont: AppFont.small(12)
            enabled: !root.likeBusy
            opacity: 1
            onClicked: root.like()
        }
        LinkButton {
            objectName: "commentButton"
            glyph: "bubble.right"
            title: root.commentLabel
            accessibleName: root.commentName
            textFont: AppFont.small(12)
            onClicked: root.comment()
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "postGifts"
            visible: root.gifts !== ""
            text: root.gifts
            font: AppFont.small(11.5)
            color: C.sub
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
