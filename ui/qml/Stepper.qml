import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A number stepper that shows its number once: the caption `text` (which
// holds the number, e.g. "最小 22") followed by the kit's "−" and "+" buttons;
// Up/Down keys step the focused stepper. Bind `number` to the page's state and
// write modified(v) back: the stepper always shows the page's number.
// It is one Tab stop, read as a spin box that readers can step, and heard
// greyed out (with its buttons) while disabled.
Control {
    id: root
    property string text
    property int number: 0
    property int from: 0
    property int to: 99
    readonly property int value: root.number
    readonly property bool kitControl: true
    signal modified(int value)

    function step(by) {
        const v = Math.max(root.from, Math.min(root.to, root.number + by))
        if (v !== root.number)
            root.modified(v)
    }

    // "−" or "+"; the stepper itself is the Tab stop.
    component StepButton: KitButton {
        id: stepButton
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        focusPolicy: Qt.NoFocus
        implicitWidth: 28
        implicitHeight: 24
        padding: 0
        contentItem: Text {
            text: stepButton.title
            font: AppFont.medium(14)
            color: C.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 6
            color: stepButton.down ? C.brandSoft : C.card
            border.color: C.line
            border.width: 0.8
            opacity: stepButton.enabled ? 1 : 0.4
        }
    }

    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitWidth: row.implicitWidth
    implicitHeight: 28
    Accessible.role: Accessible.SpinBox
    Accessible.name: root.text
    Accessible.onIncreaseAction: if (root.enabled) root.step(1)
    Accessible.onDecreaseAction: if (root.enabled) root.step(-1)
    Keys.onUpPressed: root.step(1)
    Keys.onDownPressed: root.step(-1)

    background: Item {
        FocusRing { shown: root.visualFocus; gap: 1 }
    }
    contentItem: Row {
        id: row
        spacing: 4
        Text {
            objectName: "stepperText"
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 10
            text: root.text
            font: AppFont.body(12.5)
            color: C.ink
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        StepButton {
            objectName: "stepperDown"
            title: "−"
            accessibleName: "减少"
            onClicked: root.step(-1)
            enabled: root.number > root.from
        }
        StepButton {
            objectName: "stepperUp"
            title: "+"
            accessibleName: "增加"
            onClicked: root.step(1)
            enabled: root.number < root.to
        }
    }
}
