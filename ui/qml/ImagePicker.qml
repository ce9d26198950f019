import QtQuick
import QtQuick.Dialogs
import Vorn.UI

// The picture picker: call open(); picked(urls) gives the chosen files in the
// dialog's order, at most `limit` of them, or an empty list on cancel. Where
// the desktop has a file dialog of its own that one is used; elsewhere the
// app's own picker page opens in a sheet (Qt's stand-in dialog takes one file
// per opening and speaks English).
Item {
    id: root
    property int limit: 1
    readonly property bool ownPicker: ImageUtil.usesOwnPicker()
    readonly property alias sheet: sheet
    signal picked(var urls)

    property bool answered: false

    function open() {
        if (!ImageUtil.opensPanel(root.limit)) {
            root.picked([])
            return
        }
        root.answered = false
        memory.active = true
        if (root.ownPicker)
            sheet.open()
        else
            dialog.open()
    }

    // The hold ends after the answer is handed over, so the picks it starts
    // find the memory still ready.
    function answer(urls) {
        root.picked(urls)
        memory.active = false
    }

    PickHold {
        id: memory
    }

    Sheet {
        id: sheet
        pageProperties: ({ limit: root.limit })
        page: Component {
            PicturePickerPage {
                onChosen: urls => {
                    root.answered = true
                    root.answer(urls)
                }
            }
        }
        onDismissed: {
            if (!root.answered)
                root.answer([])
            root.answered = false
        }
    }

    FileDialog {
        id: dialog
        title: ImageUtil.pickerMessage(root.limit)
        acceptLabel: ImageUtil.pickerAcceptLabel()
        nameFilters: ImageUtil.pickerNameFilters()
        currentFolder: ImageUtil.pickerStartFolder()
        fileMode: ImageUtil.allowsMultiple(root.limit) ? FileDialog.OpenFiles : FileDialog.OpenFile
        onAccepted: root.answer(ImageUtil.chosen(dialog.selectedFiles, root.limit))
        onRejected: root.answer([])
    }
}
