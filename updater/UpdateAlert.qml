pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Updater

// The update alert: shown while the service holds an offer; either button
// closes it and clears the offer.
Dialog {
    id: alert
    property UpdateService service: null
    readonly property bool offered: service !== null && service.hasPrompt

    objectName: "updateAlert"
    modal: true
    focus: true
    // Escape is the cancel button's key; a forced offer has none.
    closePolicy: alert.offered && !alert.service.prompt.force ? Popup.CloseOnEscape : Popup.NoAutoClose
    onClosed: if (alert.service) alert.service.cancelAlert()
    anchors.centerIn: parent
    width: 380
    visible: offered
    title: offered ? UpdateAlertText.title(service.prompt) : ""
    palette.window: "#ffffff"
    palette.windowText: "#1f1f24"

    contentItem: Label {
        text: alert.offered ? UpdateAlertText.message(alert.service.prompt) : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: "#1f1f24"
    }

    // Right to left: the default button sits at the right edge.
    footer: RowLayout {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        Repeater {
            model: alert.offered ? UpdateAlertText.buttons(alert.service.prompt) : []
            delegate: Button {
                id: button
                required property string modelData
                objectName: "updateAlertButton_" + button.modelData
                text: button.modelData
                Layout.bottomMargin: 12
                Layout.rightMargin: 12
                onClicked: alert.service.answerAlert(button.modelData)
            }
        }
        Item { Layout.fillWidth: true }
    }
}
