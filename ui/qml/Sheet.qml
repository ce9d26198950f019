import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorn.UI

// An in-window modal sheet, centred over the dimmed window, sized by its page.
// The page is built fresh on every open and dropped on close, so its state
// starts over. A page asks to close by emitting dismissRequested(); closing by
// any means emits dismissed(), where the presenter resets its flag.
Popup {
    id: sheet
    property Component page: null
    readonly property var pageItem: loader.item
    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    width: loader.width
    height: loader.height
    clip: true
    background: Rectangle { color: C.bg; radius: 12 }

    Loader {
        id: loader
        active: sheet.visible
        sourceComponent: sheet.page
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onDismissRequested() { sheet.close() }
    }
    onClosed: dismissed()
}
