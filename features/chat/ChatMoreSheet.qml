pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI
import Vorn.Chat

// "会话设置" of one conversation (360 × 350): six rows, each closing this
// sheet and opening its own sheet or alert. Rows on the person wait until it
// has loaded. "关闭" emits dismissRequested().
//
//   Sheet { page: Component { ChatMoreSheet { chat: st } } }
Rectangle {
    id: root
    objectName: "chatMoreSheet"
    property var chat: null
    readonly property ChatState cs: chat ? chat : spare
    signal dismissRequested()

    width: 360
    height: 350
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    ChatState { id: spare }

    // The fixed frame holds the header, the divider and the rows block with 16
    // free above and below it: the six rows share what is left (four dividers
    // among them), each keeping up to 13 above and below its title.
    readonly property real rowRoom: (height - header.height - divider.height - 32 - 4) / 6

    Item {
        id: header
        width: parent.width
        height: Math.max(titleText.implicitHeight, closeButton.implicitHeight) + 32
        SheetTitle {
            id: titleText
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "会话设置"
            size: 16
        }
        LinkButton {
            id: closeButton
            objectName: "chatMoreClose"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            padding: 4
            title: "关闭"
            onClicked: root.dismissRequested()
            contentItem: Text {
                text: closeButton.text
                font: AppFont.body(13)
                color: C.sub
                textFormat: Text.PlainText
            }
            background: Rectangle {
                color: "transparent"
                radius: 4
                FocusRing { shown: closeButton.visualFocus }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: C.line
    }

    Rectangle {
        anchors.top: divider.bottom
        anchors.topMargin: 16
        x: 16
        width: parent.width - 32
        height: rows.height
        radius: 12
        color: C.card
        clip: true

        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.cs.moreRows
                delegate: Column {
                    id: entry
                    required property var modelData
                    required property int index
                    width: rows.width
                    Rectangle {
                        visible: entry.modelData.divider
                        x: 16
                        width: parent.width - 16
                        height: 1
                        color: C.line
                    }
                    RowButton {
                        id: rowButton
                        objectName: "chatMoreRow_" + entry.modelData.title
                        width: parent.width
                        enabled: entry.modelData.enabled
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: Math.max(4, Math.min(13, Math.floor((root.rowRoom - rowLabel.implicitHeight) / 2)))
                        bottomPadding: topPadding
                        title: entry.modelData.title
                        onClicked: root.cs.chooseMore(entry.index)
                        contentItem: Item {
                            id: rowLabel
                            implicitHeight: rowTitle.implicitHeight
                            opacity: rowButton.enabled ? 1 : 0.45
                            Text {
                                id: rowTitle
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.modelData.title
                                font: AppFont.body(13.5)
                                color: entry.modelData.brand ? C.brand : C.ink
                                textFormat: Text.PlainText
                            }
                            IconGlyph {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron.right"
                                size: 10.5
                                color: C.sub
                            }
                        }
                        background: Rectangle {
                            color: rowButton.down ? C.alpha(C.brand, 0.06) : "transparent"
                            // Drawn inside the row: the rounded block clips what lies outside.
                            FocusRing { shown: rowButton.visualFocus; gap: -4 }
                        }
                    }
                }
            }
        }
    }
}
