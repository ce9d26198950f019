pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The in-window picture picker's page (shown by ImagePicker in a Sheet): the
// folder's sub-folders and pictures; a click opens a folder or chooses a
// picture, several when the limit allows. "选择" hands the chosen files on.
Item {
    id: page
    objectName: "picturePicker"
    property int limit: 1
    readonly property alias pickerState: st
    signal dismissRequested()
    signal chosen(var urls)

    width: 560
    height: 480

    PicturePickerState {
        id: st
        limit: page.limit
        Component.onCompleted: reset()
    }

    SheetTitle {
        id: heading
        objectName: "pickerTitle"
        x: 20
        y: 18
        width: page.width - 40
        text: st.title
        elide: Text.ElideRight
    }
    Row {
        id: place
        x: 20
        y: heading.y + heading.height + 10
        width: page.width - 40
        spacing: 10
        GhostButton {
            id: up
            objectName: "pickerUp"
            title: st.upLabel
            enabled: st.canGoUp
            opacity: enabled ? 1 : 0.4
            onClicked: st.goUp()
        }
        Text {
            objectName: "pickerFolder"
            width: place.width - up.width - place.spacing
            height: up.height
            text: st.folderTitle
            font: AppFont.body(13)
            color: C.sub
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Rectangle {
        id: frame
        x: 20
        y: place.y + place.height + 10
        width: page.width - 40
        height: footer.y - y - 12
        radius: 10
        color: C.card
        border.color: C.line
        clip: true

        ListView {
            id: list
            objectName: "pickerList"
            anchors.fill: parent
            anchors.margins: 1
            anchors.rightMargin: bar.visible ? bar.width + 1 : 1
            model: st
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: bar
            delegate: GhostButton {
                id: row
                required property int index
                required property string name
                required property string detail
                required property bool isFolder
                required property bool selected
                objectName: "pickerRow_" + name
                width: ListView.view.width
                title: name
                Accessible.name: name
                Accessible.checkable: !isFolder
                Accessible.checked: selected
                leftPadding: 12
                rightPadding: 12
                topPadding: 7
                bottomPadding: 7
                onClicked: st.activate(index)
                contentItem: Item {
                    implicitHeight: texts.implicitHeight
                    IconGlyph {
                        id: glyph
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.isFolder ? "folder" : (row.selected ? "checkmark.square.fill" : "photo")
                        size: 20
                        color: row.selected || row.isFolder ? C.brand : C.sub
                    }
                    Column {
                        id: texts
                        x: glyph.width + 10
                        width: parent.width - x
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "pickerRowName"
                            width: parent.width
                            text: row.name
                            font: AppFont.body(13.5)
                            color: C.ink
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                        }
                        Text {
                            width: parent.width
                            text: row.detail
                            font: AppFont.small(11)
                            color: C.sub
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                        }
                    }
                }
                background: Rectangle {
                    color: row.selected ? C.brandSoft : (row.hovered ? C.alpha(C.line, 0.5) : "transparent")
                    FocusRing { shown: row.visualFocus }
                }
            }
        }
        KitScrollBar {
            id: bar
            objectName: "pickerScrollBar"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            visible: policy === ScrollBar.AlwaysOn
        }
        Text {
            objectName: "pickerEmpty"
            anchors.centerIn: parent
            visible: list.count === 0
            text: st.emptyText
            font: AppFont.body(13)
            color: C.sub
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Item {
        id: footer
        x: 20
        y: page.height - height - 16
        width: page.width - 40
        height: accept.implicitHeight
        Text {
            objectName: "pickerCount"
            anchors.verticalCenter: parent.verticalCenter
            text: st.countText
            font: AppFont.body(13)
            color: C.sub
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            GhostButton {
                objectName: "pickerCancel"
                anchors.verticalCenter: parent.verticalCenter
                title: st.cancelLabel
                tint: C.sub
                onClicked: page.dismissRequested()
            }
            BrandButton {
                id: accept
                objectName: "pickerAccept"
                width: 96
                title: st.acceptLabel
                enabled: st.canAccept
                onClicked: {
                    page.chosen(st.chosenList())
                    page.dismissRequested()
                }
            }
        }
    }
}
