import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorn.UI

// "退出当前账号？": "退出" emits confirmed(); "取消", Escape and Return leave
// things as they are. Either button closes the alert.
Popup {
    id: alert
    objectName: "logoutAlert"
    signal confirmed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 340
    modal: true
    dim: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onOpened: cancelButton.forceActiveFocus()
    background: Rectangle {
        color: C.card
        radius: 12
        border.color: C.line
        border.width: 0.8
    }

    component AlertButton: Button {
        id: button
        property color tint: C.ink
        property bool emphasised: false
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        leftPadding: 16
        rightPadding: 16
        topPadding: 7
        bottomPadding: 7
        contentItem: Text {
            text: button.text
            font: button.emphasised ? AppFont.medium(13) : AppFont.body(13)
            color: button.tint
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
        }
        background: Rectangle {
            radius: 8
            color: button.down ? C.alpha(button.tint, 0.16) : C.alpha(button.tint, 0.08)
            border.width: button.visualFocus ? 2 : 0
            border.color: C.brand
        }
    }

    contentItem: ColumnLayout {
        spacing: 10
        Text {
            objectName: "logoutAlertTitle"
            Layout.fillWidth: true
            text: "退出当前账号？"
            font: AppFont.title(15)
            color: C.ink
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: "退出后需要重新用手机号登录。"
            font: AppFont.body(13)
            color: C.sub
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.topMargin: 6
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            AlertButton {
                id: cancelButton
                objectName: "logoutCancel"
                text: "取消"
                emphasised: true
                Keys.onReturnPressed: alert.close()
                Keys.onEnterPressed: alert.close()
                onClicked: alert.close()
            }
            AlertButton {
                objectName: "logoutConfirm"
                text: "退出"
                tint: C.brand
                Keys.onReturnPressed: clicked()
                onClicked: {
                    alert.close()
                    alert.confirmed()
                }
            }
        }
    }
}
