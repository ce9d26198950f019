pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorn.UI

// The one alert of the app: a title, a message and a row of buttons, modal
// over the dimmed window. Pressing a button closes the alert and emits
// answered(title). The `defaultButton` is drawn filled, holds the focus and
// answers Return; the `cancelButton` answers Escape (none: Escape does
// nothing, e.g. a forced choice). An alert with a `destructiveButton` (block,
// delete, unblock, sign out…) never destroys on a stray Return: there the
// cancel button holds the focus and answers Return, while the destructive
// one keeps the filled brand look and is pressed by Space or a click.
// press(title) answers as if that button were pressed. While open, what lies
// under it is inert (see KitLayer); on close the focus goes back where it was.
//   AlertBox { id: ask; title: "删除这条动态？"; message: "删除后不能恢复。"
//              buttons: ["取消", "删除"]; defaultButton: "删除"; cancelButton: "取消"
//              destructiveButton: "删除"; onAnswered: b => { if (b === "删除") st.remove() } }
//   ask.open()
// or, following a flag of the page state (true opens, false closes):
//   AlertBox { shown: st.confirming; onClosed: st.confirming = false; ... }
// Buttons sit at the right edge, the first of `buttons` rightmost (give them
// in the order the alert's description lists them, the default first); each
// one's objectName is the alert's objectName + "Button_" + its title.
Popup {
    id: alert
    property string title
    property string message
    property var buttons: []
    property string defaultButton
    property string cancelButton
    property string destructiveButton
    signal answered(string button)
    // The button that holds the focus and answers Return.
    readonly property string returnButton: alert.destructiveButton !== "" && alert.cancelButton !== ""
                                           ? alert.cancelButton : alert.defaultButton
    // The button drawn filled.
    readonly property string filledButton: alert.destructiveButton !== "" ? alert.destructiveButton : alert.defaultButton
    property bool shown: false

    function press(button) {
        if (button === "")
            return
        alert.close()
        alert.answered(button)
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    // Over an open sheet, and its shade with it (see Sheet).
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5); z: alert.z }
    focus: true
    closePolicy: Popup.NoAutoClose
    width: 380
    padding: 20
    background: Rectangle {
        color: C.card
        radius: 14
        border.color: C.line
        border.width: 0.8
    }

    onShownChanged: {
        if (alert.shown)
            alert.open()
        else
            alert.close()
    }
    Component.onCompleted: {
        if (alert.shown)
            alert.open()
    }
    onAboutToShow: {
        body.raise()
        alert.z = SheetStack.zAbove(alert.parent, alert.contentItem ? alert.contentItem.parent : null)
    }
    // The return button takes the focus, with its ring; until it exists the
    // alert's body holds it. An alert opened in the same change that gives it
    // its buttons is open before they are built: the button marked as the
    // entry takes the focus when it arrives.
    onOpened: body.opened()
    onClosed: {
        body.lower()
    }

    contentItem: KitLayer {
        id: body
        objectName: "alertLayer"
        focus: true
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        // Read through its own heading and message, each once: the alert
        // itself carries no name of its own that would say the title again.
        Accessible.role: Accessible.AlertMessage
        Keys.onReturnPressed: alert.press(alert.returnButton)
        Keys.onEnterPressed: alert.press(alert.returnButton)
        Keys.onEscapePressed: alert.press(alert.cancelButton)

        Column {
            id: column
            width: parent.width
            spacing: 10
            Text {
                objectName: "alertTitle"
                width: parent.width
                text: alert.title
                font: AppFont.title(15)
                color: C.ink
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "alertMessage"
                width: parent.width
                visible: alert.message !== ""
                text: alert.message
                font: AppFont.body(13)
                color: C.ink
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.15
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { width: 1; height: 6 }
            // A positioner, not a layout: the button list may change while the
            // popup opens.
            Row {
                objectName: "alertButtons"
                anchors.right: parent.right
                layoutDirection: Qt.RightToLeft
                spacing: 8
                Repeater {
                    model: alert.buttons
                    delegate: KitButton {
                        id: button
                        required property string modelData
                        readonly property bool emphasised: button.modelData === alert.filledButton
                        readonly property bool destructive: button.modelData === alert.destructiveButton
                        objectName: alert.objectName + "Button_" + button.modelData
                        FocusItem.entry: button.modelData === alert.returnButton
                        title: button.modelData
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 7
                        bottomPadding: 7
                        onClicked: alert.press(button.modelData)
                        contentItem: Text {
                            text: button.modelData
                            font: AppFont.medium(13)
                            color: button.emphasised ? "white" : (button.destructive ? C.brand : C.ink)
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            Accessible.ignored: true
                        }
                        background: Rectangle {
                            objectName: "alertButtonFill"
                            implicitWidth: 84
                            radius: 8
                            color: button.emphasised ? C.brand
                                 : (button.down ? C.alpha(C.ink, 0.08) : C.bg)
                            border.color: button.emphasised ? "transparent" : (button.destructive ? C.brand : C.line)
                            border.width: button.emphasised ? 0 : 0.8
                            FocusRing { shown: button.visualFocus }
                        }
                    }
                }
            }
        }
    }
}
