import QtQuick
import QtQuick.Layouts
import Vorn.UI

// Stands in for a page whose area is not built yet: its real title and
// "关闭", so every route already opens a sheet and closes again.
SubPage {
    id: root
    objectName: "placeholderPage"
    EmptyBox {
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: "「" + root.title + "」即将开放"
    }
}
