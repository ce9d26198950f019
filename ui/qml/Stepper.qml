import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A number stepper that shows its number once: the caption `text` (which
// holds the number, e.g. "最小 22") followed by "−" and "+"; Up/Down keys step
// too. Bind `number` to the page's state and write modified(v) back: the
// stepper shows the page's number again after every step.
SpinBox {
    id: root
    property string text
    property int number: 0
    signal modified(int value)

    value: root.number
    editable: false
    focusPolicy: Qt.StrongFocus
    padding: 0
    leftPadding: 0
    rightPadding: 2 * 28 + 14
    Accessible.name: root.text
    onValueModified: {
        const v = root.value
        root.value = Qt.binding(() => root.number)
        root.modified(v)
    }
    implicitWidth: caption.implicitWidth + rightPadding
    implicitHeight: 28
    contentItem: Text {
        id: caption
        objectName: "stepperText"
        text: root.text
        font: AppFont.body(12.5)
        color: C.ink
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    down.indicator: Rectangle {
        objectName: "stepperDown"
        x: root.width - 2 * 28 - 4
        y: (root.height - height) / 2
        width: 28
        height: 24
        radius: 6
        color: root.down.pressed ? C.brandSoft : C.card
        border.color: C.line
        border.width: 0.8
        opacity: root.value > root.from ? 1 : 0.4
        Text {
            anchors.centerIn: parent
            text: "−"
            font: AppFont.medium(14)
            color: C.ink
        }
    }
    up.indicator: Rectangle {
        objectName: "stepperUp"
        x: root.width - 28
        y: (root.height - height) / 2
        width: 28
        height: 24
        radius: 6
        color: root.up.pressed ? C.brandSoft : C.card
        border.color: C.line
        border.width: 0.8
        opacity: root.value < root.to ? 1 : 0.4
        Text {
            anchors.centerIn: parent
            text: "+"
            font: AppFont.medium(14)
            color: C.ink
        }
    }
    background: Item {
        FocusRing { shown: root.visualFocus; gap: 1 }
    }
}
