import QtQuick
import Vorn.UI

// The error line at the top of a points page: the service's message in the
// brand colour, shown only while there is one.
HintLine {
    visible: text.length > 0
    color: C.brand
    size: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
