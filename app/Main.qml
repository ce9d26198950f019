import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI
import Vorn.Updater

// The one main window.
ApplicationWindow {
    id: window
    required property UpdateService updater

    objectName: "mainWindow"
    title: "Vorn"
    width: 1100
    height: 760
    minimumWidth: 960
    minimumHeight: 640
    visible: true
    color: C.bg
    palette.window: C.bg
    palette.windowText: C.ink
    palette.base: C.card
    palette.text: C.ink
    palette.button: C.card
    palette.buttonText: C.ink

    RootView {
        anchors.fill: parent
    }

    UpdateAlert {
        service: window.updater
    }
}
