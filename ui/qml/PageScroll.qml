import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// A page's vertical scroll view: the bar shows whenever part of the content is
// hidden, and while it shows the content is narrowed by its width (lay the
// content out at `columnWidth`), so nothing lies under the bar.
ScrollView {
    id: root
    readonly property bool barShown: contentHeight > height + 0.5
    readonly property real columnWidth: Math.max(0, availableWidth - (barShown ? ScrollBar.vertical.width : 0))

    contentWidth: columnWidth
    clip: true
    ScrollBar.vertical.policy: barShown ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    // The view's own bar, drawn from the palette like the kit's KitScrollBar.
    ScrollBar.vertical.palette.mid: C.sub
    ScrollBar.vertical.palette.dark: C.ink
}
