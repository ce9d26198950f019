import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorn.UI

// A confirmation alert: title, one sentence, "取消" and one destructive
// button drawn in the brand colour. "取消" is the default (Return) and
// Escape cancels too. confirmed() and cancelled() tell the presenter; either
// closes the alert.
Dialog {
    id: alert
    property string message
    property string confirmTitle: "删除"
    signal confirmed()
    signal cancelled()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 340
    padding: 20
    closePolicy: Popup.CloseOnEscape
    // Closing by Escape or by the window counts as "取消"; a button press has
    // already told the presenter.
    property bool answered: false
    onAboutToShow: answered = false
    onClosed: if (!answered) cancelled()

    background: Rectangle { color: C.card; radius: 12; border.color: C.line; border.width: 0.8 }
    header: Text {
        objectName: "alertTitle"
        text: alert.title
        textFormat: Text.PlainText
        font: AppFont.title(15)
        color: C.ink
        leftPadding: 20
        rightPadding: 20
        topPadding: 18
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    contentItem: Text {
        objectName: "alertMessage"
        text: alert.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: AppFont.body(13)
        color: C.sub
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 8
            Button {
                id: cancelButton
                objectName: "alertCancel"
                text: "取消"
                focus: true
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: { alert.answered = true; alert.close(); alert.cancelled() }
                contentItem: Text {
                    text: cancelButton.text
                    font: AppFont.medium(13)
                    color: C.ink
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                }
                background: Rectangle {
                    radius: 8
                    color: C.bg
                    border.color: cancelButton.activeFocus ? C.brand : C.line
                    border.width: cancelButton.activeFocus ? 1.5 : 0.8
                }
            }
            Button {
                id: confirmButton
                objectName: "alertConfirm"
                text: alert.confirmTitle
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: { alert.answered = true; alert.close(); alert.confirmed() }
                contentItem: Text {
                    text: confirmButton.text
                    font: AppFont.medium(13)
                    color: C.brand
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                }
                background: Rectangle {
                    radius: 8
                    color: C.alpha(C.brand, 0.1)
                    border.color: confirmButton.activeFocus ? C.brand : "transparent"
                    border.width: 1.5
                }
            }
        }
    }
}
