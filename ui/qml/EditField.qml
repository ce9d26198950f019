import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// A one-line field, or with `tall` an 86-high multi-line editor, in a rounded
// box. Bind `text` to the page's state and write edits back in onEdited;
// `limit` (user-perceived characters, -1 for none) cuts the user's edits only.
// Screen readers name the field by its `label` (else its placeholder). Tab and
// Shift+Tab always leave the field, also the multi-line one.
Rectangle {
    id: root
    property string text
    property string placeholder
    // What the field asks for, as its label on the page says it.
    property string label
    // The objectName of the editor inside, for pages whose tests look it up.
    property string editorName
    property bool tall: false
    property int limit: -1
    readonly property Item editor: tall ? area : single
    signal edited(string text)
    // Return in the one-line field (a form's last field sends the form).
    signal accepted()

    Layout.fillWidth: true
    implicitWidth: 200
    implicitHeight: (tall ? 86 : single.implicitHeight) + 14
    color: C.bg
    radius: 8
    // The field holding the keyboard shows it, as every other field does.
    border.color: root.editor.activeFocus ? C.brand : C.line
    border.width: root.editor.activeFocus ? 1.5 : 0.8

    TextField {
        id: single
        // Only the editor in use carries the page's name, so a lookup by that
        // name never lands on the hidden one.
        objectName: !root.tall && root.editorName !== "" ? root.editorName : "editFieldSingle"
        Accessible.name: root.label !== "" ? root.label : root.placeholder
        visible: !root.tall
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 0
        rightPadding: 0
        topPadding: 2
        bottomPadding: 2
        background: null
        placeholderText: root.placeholder
        placeholderTextColor: C.sub
        font: AppFont.body(13)
        color: C.ink
        selectByMouse: true
        onAccepted: root.accepted()
    }
    // Its scrolled lines clip to the box; scrolled out of a sheet with its
    // page, it is not drawn at all (see ClipGuard).
    ClipGuard {
        visible: root.tall
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        Flickable {
            id: flick
            anchors.fill: parent
            clip: true
            TextArea.flickable: TextArea {
                id: area
                objectName: root.tall && root.editorName !== "" ? root.editorName : "editFieldTall"
                padding: 0
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                bottomPadding: 0
                background: null
                font: AppFont.body(13)
                color: C.ink
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                textFormat: TextEdit.PlainText
                Accessible.name: root.label !== "" ? root.label : root.placeholder
                // Return starts a new line, but Tab moves on: a keyboard user
                // must be able to leave the editor.
                Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                // Also when a cut to the limit moves it: the caret stays in view.
                onCursorRectangleChanged: KitFocus.revealCaret(area)
            }
        }
    }
    // Shows root.text in the editor without losing the caret; the page hears
    // of an edit once it is cut to the limit.
    TextLimiter {
        target: root.editor
        limit: root.limit
        text: root.text
        onEdited: t => {
            if (t !== root.text)
                root.edited(t)
        }
    }
    ClusterCaret { target: single }
    ClusterCaret { target: area }
}
