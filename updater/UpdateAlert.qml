import QtQuick
import Vorn.UI
import Vorn.Updater

// The update alert: shown while the service holds an offer; either button
// closes it and clears the offer. "立即更新" is the default (Return);
// "稍后再说", when the offer may wait, is the cancel (Escape).
AlertBox {
    id: alert
    property UpdateService service: null
    readonly property bool offered: service !== null && service.hasPrompt

    objectName: "updateAlert"
    title: offered ? UpdateAlertText.title(service.prompt) : ""
    message: offered ? UpdateAlertText.message(service.prompt) : ""
    buttons: offered ? UpdateAlertText.buttons(service.prompt) : []
    defaultButton: offered ? UpdateAlertText.defaultButton() : ""
    cancelButton: offered ? UpdateAlertText.cancelButton(service.prompt) : ""

    onAnswered: button => {
        if (alert.service)
            alert.service.answerAlert(button)
    }
    function follow() {
        if (alert.offered)
            alert.open()
        else
            alert.close()
    }
    onOfferedChanged: follow()
    Component.onCompleted: follow()
}
