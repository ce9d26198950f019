import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// One input row of the wizard: caption above a single-line field, named by
// its caption for screen readers. Return emits submitted().
Column {
    id: row
    property string caption
    property string placeholder
    property string value
    // User-perceived characters an edit keeps; -1 for no limit.
    property int limit: -1
    signal edited(string text)
    signal submitted()
    // True on the field that takes the focus when the step opens.
    property alias fieldFocus: input.focus

    spacing: 6

    Text {
        text: row.caption
        font: AppFont.small(11.5)
        color: C.sub
        Accessible.ignored: true
    }
    TextField {
        id: input
        objectName: row.objectName + "Input"
        width: row.width
        text: row.value
        placeholderText: row.placeholder
        placeholderTextColor: C.sub
        font: AppFont.body(13.5)
        color: C.ink
        leftPadding: 12
        rightPadding: 12
        topPadding: 9
        bottomPadding: 9
        selectByMouse: true
        Accessible.name: row.caption
        Accessible.description: row.placeholder
        Keys.onReturnPressed: row.submitted()
        Keys.onEnterPressed: row.submitted()
        background: Rectangle {
            color: C.bg
            radius: 9
            border.color: input.activeFocus ? C.brand : C.line
            border.width: input.activeFocus ? 1.5 : 0.8
        }
    }
    // The field shows the cut text too, not only the state that stores it;
    // the state hears of an edit once it is cut.
    TextLimiter {
        target: input
        limit: row.limit
        onEdited: t => {
            if (t !== row.value)
                row.edited(t)
        }
    }
    ClusterCaret { target: input }
}
