import QtQuick
import QtQuick.Layouts
import Vorn.UI

// A page header: title, optional subtitle, optional trailing view.
RowLayout {
    id: root
    property string title
    property string subtitle
    property Component trailing: null

    Layout.fillWidth: true
    ColumnLayout {
        spacing: 3
        baselineOffset: titleText.y + titleText.baselineOffset
        Layout.alignment: Qt.AlignBaseline
        Text {
            id: titleText
            objectName: "pageTitleTitle"
            text: root.title
            font: AppFont.title(21)
            color: C.ink
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "pageTitleSubtitle"
            visible: root.subtitle.length > 0
            text: root.subtitle
            font: AppFont.small(12)
            color: C.sub
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Item { Layout.fillWidth: true }
    // Built where it was written, so a file bound to its own ids
    // (pragma ComponentBehavior: Bound) may give one that uses them.
    Item {
        objectName: "pageTitleTrailing"
        visible: root.trailing !== null
        implicitWidth: trailingHost.width
        implicitHeight: trailingHost.height
        // A view without text lines up its bottom edge with the title's baseline.
        baselineOffset: trailingHost.item?.baselineOffset || trailingHost.height || 0
        Layout.alignment: Qt.AlignBaseline
        PartHost {
            id: trailingHost
            part: root.trailing
        }
    }
}
