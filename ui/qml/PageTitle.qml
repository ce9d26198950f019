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
    Loader {
        objectName: "pageTitleTrailing"
        active: root.trailing !== null
        visible: active
        sourceComponent: root.trailing
        // A view without text lines up its bottom edge with the title's baseline.
        baselineOffset: (item as Item)?.baselineOffset || (item as Item)?.height || 0
        Layout.alignment: Qt.AlignBaseline
    }
}
