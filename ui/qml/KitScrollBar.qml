import QtQuick
import QtQuick.Controls.Basic
import Vorn.UI

// The kit's scroll bar: the Basic bar's behaviour, its thumb drawn from the
// palette instead of the style's grey.
ScrollBar {
    palette.mid: C.sub
    palette.dark: C.ink
}
