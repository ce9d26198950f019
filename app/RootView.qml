import QtQuick
import QtQuick.Templates as T
import Vorn.Core
import Vorn.UI
import Vorn.App

// The window's content: one screen chosen by the store, the toast over it
// and over every sheet and alert.
Rectangle {
    id: root
    objectName: "rootView"
    color: C.bg

    BootSwitch {
        id: boot
    }

    Component.onCompleted: boot.start()

    // The screen is inert while any sheet or alert is open over it.
    KitLayer {
        id: screenLayer
        objectName: "screenLayer"
        Accessible.role: Accessible.Pane
        anchors.fill: parent
        base: true
        focus: true

        Loader {
            id: screen
            objectName: "screenLoader"
            anchors.fill: parent
            // The screen's own first field takes the keyboard focus.
            focus: true
            source: boot.page
        }
    }

    // In the popup layer, above every popup and its dimming, so a message from
    // a sheet is readable; clicks pass through: the layer takes no input.
    Item {
        id: toastLayer
        objectName: "toastLayer"
        parent: T.Overlay.overlay
        z: 1000
        anchors.fill: parent
        enabled: false
        opacity: AppState.hasToast ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }

        ToastView {
            id: toast
            objectName: "toast"
            maxWidth: Math.round(toastLayer.width * 0.7)
            Component.onCompleted: if (AppState.hasToast) message = AppState.toastText
        }
        // Near the bottom, clear of the focused field and the top sheet's
        // footer, wherever they move while it shows.
        ToastSpot {
            layer: toastLayer
            toast: toast
            active: toastLayer.visible
        }
        // The capsule keeps its last text while it fades out. The text and its
        // presence change in one signal, so a `Binding` gated on the presence
        // could still write the emptied text before it turned itself off.
        Connections {
            target: AppState
            function onToastChanged() {
                if (AppState.hasToast)
                    toast.message = AppState.toastText
            }
        }
    }
}
