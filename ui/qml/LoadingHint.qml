import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The small spinner centred in all the room it is given, during a first load.
Item {
    Layout.fillWidth: true
    Layout.fillHeight: true
    implicitWidth: 20
    implicitHeight: 20
    BusyIndicator {
        anchors.centerIn: parent
        width: 20
        height: 20
        running: true
        padding: 0
        palette.dark: C.sub
    }
}
