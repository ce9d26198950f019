import QtQuick
import Vorn.UI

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

    page: Component { ImageViewerSheet {} }
    pageProperties: ({ url: viewer.url })

    function follow() {
        if (url.length > 0)
            open()
        else
            close()
    }
    onUrlChanged: follow()
    Component.onCompleted: follow()
}
