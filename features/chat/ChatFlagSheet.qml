import QtQuick
import Vorn.UI

// A sheet of the conversation that opens while `shown` is true; closing it by
// any means emits dismissed(), where the page clears the flag.
Sheet {
    id: sheet
    property bool shown: false

    function follow() {
        if (shown)
            open()
        else
            close()
    }
    onShownChanged: follow()
    Component.onCompleted: follow()
}
