import QtQuick
import Vorn.UI
import Vorn.Updater

// The update alert: shown while the service holds an offer; either button
// closes it and clears the offer. "立即更新" is the default (Return);
// "稍后再说", when the offer may wait, is the cancel (Escape). Without an
// offer it tells why an accepted update did not happen, with one button.
AlertBox {
    id: alert
    property UpdateService service: null
    readonly property bool offered: service !== null && service.hasPrompt
    readonly property bool noticed: service !== null && !offered && service.notice !== ""

    objectName: "updateAlert"
    title: offered ? UpdateAlertText.title(service.prompt) : noticed ? UpdateAlertText.noticeTitle() : ""
    message: offered ? UpdateAlertText.message(service.prompt) : noticed ? service.notice : ""
    buttons: offered ? UpdateAlertText.buttons(service.prompt) : noticed ? [UpdateAlertText.noticeButton()] : []
    defaultButton: offered ? UpdateAlertText.defaultButton() : noticed ? UpdateAlertText.noticeButton() : ""
    cancelButton: offered ? UpdateAlertText.cancelButton(service.prompt) : noticed ? UpdateAlertText.noticeButton() : ""

    onAnswered: button => {
        if (alert.service)
            alert.service.answerAlert(button)
    }
    function follow() {
        if (alert.offered || alert.noticed)
            alert.open()
        else
            alert.close()
    }
    onOfferedChanged: follow()
    onNoticedChanged: follow()
    Component.onCompleted: follow()
}
