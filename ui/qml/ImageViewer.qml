import QtQuick
import Vorn.UI

// Qt 6.4 cannot bind this file's components to it (a bound component fails in a
// Loader or a sheet), and without that its qmllint cannot see the ids the
// components use; checked again once the pragma can be set.
// qmllint disable unqualified

// Presents ImageViewerSheet while `url` is set:
//
//   ImageViewer { url: st.viewer; onDismissed: st.viewer = "" }
//
// Closing by any means ("关闭", Escape) emits dismissed(), where the presenter
// clears its URL; clearing the URL closes the viewer.
Sheet {
    id: viewer
    objectName: "imageViewer"
    property string url

    page: Component {
        ImageViewerSheet { url: viewer.url }
    }

    function follow() {
        if (url.length > 0)
            open()
        else
            close()
    }
    onUrlChanged: follow()
    Component.onCompleted: follow()
}
