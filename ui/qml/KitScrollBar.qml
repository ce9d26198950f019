import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The kit's scroll bar: the Basic bar's behaviour, its thumb drawn from the
// palette instead of the style's grey. It shows exactly while its view hides
// more than half a pixel, and never as the style's fading "as needed" bar,
// which lingers over a view that no longer scrolls.
ScrollBar {
    id: bar
    policy: bar.size < 1 - 0.5 / Math.max(1, bar.height) ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    palette.mid: C.sub
    palette.dark: C.ink
}
