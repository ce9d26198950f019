pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Feed

// "发布动态": text, scene, up to nine pictures and who may reply. Pictures
// upload as soon as they are picked; closes itself once the post is accepted.
Rectangle {
    id: root
    signal dismissRequested()

    objectName: "ComposerSheet"
    width: 460
    implicitWidth: width
    implicitHeight: column.implicitHeight + 36
    height: implicitHeight
    color: C.card

    ComposerState {
        id: st
        objectName: "composerState"
        onPublished: root.dismissRequested()
    }
    ImagePicker {
        id: picker
        limit: st.pickLimit
        onPicked: urls => st.addPictures(urls)
    }

    ColumnLayout {
        id: column
        x: 18
        y: 18
        width: root.width - 36
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "发布动态"
                font: AppFont.title(17)
                color: C.ink
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                objectName: "composerClose"
                title: "关闭"
                textFont: AppFont.body(13)
                onClicked: root.dismissRequested()
            }
        }

        EditField {
            id: textField
            objectName: "composerField"
            editorName: "composerText"
            tall: true
            label: "今天想记一句什么？"
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            implicitHeight: 120
            radius: 10
            border.color: editor.activeFocus ? C.brand : C.line
            border.width: editor.activeFocus ? 1.5 : 0.8
            text: st.text
            limit: st.textLimit
            onEdited: text => st.text = text
            Text {
                x: 10
                y: 7
                visible: st.text === ""
                text: "今天想记一句什么？"
                font: AppFont.body(13.5)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
        }

        Text {
            text: "写点什么，或发一张图片 · 最多 9 张图片，或 1 个视频（视频单独发一条）"
            font: AppFont.body(13)
            color: C.ink
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            text: "会同步到我的资料。审核通过后可以点赞与回应。"
            font: AppFont.small(11)
            color: C.sub
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            objectName: "sceneBlock"
            visible: AppState.scenes.length > 0
            spacing: 6
            Layout.fillWidth: true
            Text {
                text: "这次说的是"
                font: AppFont.small(11)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                width: parent.width
                height: chips.height
                // 4 of room on every side inside the clip for the chips' focus
                // rings; the negative margins keep the chips where they were.
                Flickable {
                    objectName: "sceneRow"
                    anchors.fill: parent
                    anchors.margins: -4
                    contentWidth: chips.width + 8
                    contentHeight: chips.height + 8
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    Row {
                        id: chips
                        x: 4
                        y: 4
                        spacing: 7
                        Repeater {
                            model: AppState.scenes
                            delegate: ChipView {
                                required property var modelData
                                objectName: "sceneChip_" + modelData.key
                                text: modelData.name
                                on: st.scene === modelData.key
                                leftPadding: 11
                                rightPadding: 11
                                topPadding: 5
                                bottomPadding: 5
                                onClicked: st.scene = modelData.key
                            }
                        }
                    }
                }
            }
        }

        Row {
            objectName: "pictureRow"
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: st.previews
                delegate: Item {
                    id: thumb
                    required property var modelData
                    required property int index
                    objectName: "composerThumb"
                    width: 64
                    height: 64
                    PreviewImage {
                        anchors.fill: parent
                        image: thumb.modelData
                        corner: 8
                    }
                    IconButton {
                        id: remove
                        objectName: "composerRemove"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 3
                        implicitWidth: 18
                        implicitHeight: 18
                        tip: "移除图片 " + (thumb.index + 1)
                        onClicked: st.removePicture(thumb.index)
                        contentItem: IconGlyph {
                            name: "xmark.circle.fill"
                            size: 13
                            color: "white"
                        }
                        // A dark disc under the white mark keeps it seen on a white picture.
                        background: Rectangle {
                            objectName: "composerRemoveDisc"
                            radius: width / 2
                            color: C.alpha(C.ink, 0.6)
                            FocusRing { shown: remove.visualFocus }
                        }
                    }
                }
            }
            CardButton {
                id: addTile
                objectName: "composerAdd"
                visible: st.addTileVisible
                enabled: !st.uploading
                width: 64
                height: 64
                padding: 0
                accessibleName: "添加图片 " + st.pictureCounter
                onClicked: picker.open()
                background: Rectangle {
                    radius: 8
                    color: C.brandSoft
                    FocusRing { shown: addTile.visualFocus }
                }
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        spacing: 4
                        BusyIndicator {
                            objectName: "composerUploading"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: st.uploading
                            running: st.uploading
                            width: 18
                            height: 18
                            padding: 0
                        }
                        IconGlyph {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: !st.uploading
                            name: "plus"
                            size: 15
                            color: C.brand
                        }
                        Text {
                            objectName: "composerPictureCounter"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: st.pictureCounter
                            font: AppFont.small(10)
                            color: C.brand
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }

        PrivacySwitch {
            objectName: "composerScope"
            title: "仅互关可回应"
            desc: st.switchCaption
            on: st.mutualOnly
            onToggled: v => st.mutualOnly = v
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "composerCounter"
                text: st.textCounter
                font: AppFont.small(11)
                color: C.sub
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            BrandButton {
                objectName: "composerPublish"
                title: "发布"
                enabled: st.canPublish
                loading: st.submitting
                Layout.fillWidth: false
                Layout.preferredWidth: 110
                onClicked: st.publish()
            }
        }
    }
}
