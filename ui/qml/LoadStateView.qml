import QtQuick
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI

// Where a page shows how its loads went, the same on every page: while the
// first load runs, the spinner in all the room the page gives it; afterwards
// the page's error line, and "重试" after a failed first load (retry() asks
// the page to load again). The flags and the text are the page state's own
// (`page`); a page whose state names them otherwise binds them itself. With
// `failTitle` a failed first load also shows that heading over the error.
// Parts are named from `name`: <name>Loading, <name>Failed (the heading),
// <name>Error, <name>Retry.
//
//   LoadStateView { page: st; name: "cabinet"; onRetry: st.load() }
ColumnLayout {
    id: root
    property PageState page: null
    property string name
    property bool loading: root.page ? root.page.loading : false
    property string error: root.page ? root.page.err : ""
    property bool failed: root.page ? root.page.firstLoadFailed : false
    property string failTitle
    property string failIcon: "exclamationmark.bubble"
    // Centred under a heading (a board's failure), or leading like a line of the page.
    property bool centered: false
    signal retry()

    visible: root.loading || root.error.length > 0 || root.failed
    spacing: 8
    Layout.fillWidth: true
    Layout.fillHeight: root.loading
    Layout.bottomMargin: root.loading ? 0 : 12

    LoadingHint {
        objectName: root.name + "Loading"
        visible: root.loading
    }
    EmptyBox {
        objectName: root.name + "Failed"
        visible: !root.loading && root.failed && root.failTitle.length > 0
        text: root.failTitle
        icon: root.failIcon
    }
    HintLine {
        objectName: root.name + "Error"
        visible: !root.loading && text.length > 0
        text: root.error
        color: C.brand
        horizontalAlignment: root.centered ? Text.AlignHCenter : Text.AlignLeft
    }
    GhostButton {
        objectName: root.name + "Retry"
        visible: !root.loading && root.failed
        title: "重试"
        Layout.alignment: root.centered ? Qt.AlignHCenter : Qt.AlignLeft
        onClicked: root.retry()
    }
}
