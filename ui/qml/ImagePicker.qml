import QtQuick
import QtQuick.Dialogs
import Vorn.UI

// The picture picker: call open(); picked(urls) gives the chosen files in the
// dialog's order, at most `limit` of them, or an empty list on cancel.
Item {
    id: root
    property int limit: 1
    signal picked(var urls)

    function open() {
        if (ImageUtil.opensPanel(root.limit))
            dialog.open()
        else
            root.picked([])
    }

    FileDialog {
        id: dialog
        title: ImageUtil.pickerMessage(root.limit)
        acceptLabel: ImageUtil.pickerAcceptLabel()
        nameFilters: ImageUtil.pickerNameFilters()
        fileMode: ImageUtil.allowsMultiple(root.limit) ? FileDialog.OpenFiles : FileDialog.OpenFile
        onAccepted: root.picked(ImageUtil.chosen(dialog.selectedFiles, root.limit))
        onRejected: root.picked([])
    }
}
