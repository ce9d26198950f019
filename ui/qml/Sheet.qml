import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorn.UI

// An in-window modal sheet, centred over the dimmed window, sized by its page
// but never larger than the window: a taller page scrolls inside the sheet,
// with a scroll bar shown while part of it is hidden. The page is built fresh
// on every open and dropped on close, so its state starts over. The presenter
// binds `shown` to its flag: the sheet opens when the flag turns true and
// closes when it turns false. A page asks to close by emitting
// dismissRequested(); Escape closes too; closing by any means emits
// dismissed(), where the presenter resets its flag:
//   Sheet { shown: st.showNotices; onDismissed: st.showNotices = false
//           page: Component { NoticesView {} } }
// A page of another area is named by its route instead (see Routes), with
// the properties it starts from; its module loads when the sheet first opens:
//   Sheet { shown: st.showDetail; onDismissed: st.showDetail = false
//           route: "userDetail"; routeProperties: ({ uid: st.peerId }) }
// A page given as a component gets what it shows the same way, through
// `pageProperties`, set as it is built (its Component.onCompleted sees them)
// and following their bindings while the page is open:
//   Sheet { page: Component { ImageViewerSheet {} }; pageProperties: ({ url: st.viewer }) }
// The page is built in the context it was written in, so a page written
// inline in a file marked `pragma ComponentBehavior: Bound` may bind to that
// file's ids as well.
// On open the first text field of the page takes the focus, also when the
// page or its fields arrive only after the opening, unless the person has
// moved the focus on by then; on close the focus goes back to where it was.
// While open, what lies under it is inert (see KitLayer), also what opens
// under it meanwhile, and so is the sheet itself while another sheet or an
// alert lies over it.
Popup {
    id: sheet
    property Component page: null
    // A route's name, used when `page` is null; its properties are read
    // afresh on every opening.
    property string route: ""
    property var routeProperties: ({})
    // Given to the page built from `page` as it is built, and laid on it
    // again on every change.
    property var pageProperties: ({})
    readonly property Item pageItem: built.item ? built.item : loader.item as Item
    // Room kept free around the sheet when the window is smaller than the page.
    property real windowMargin: 12
    // The presenter's flag; a sheet without one is opened with open().
    property bool shown: false
    signal dismissed()

    parent: T.Overlay.overlay
    // Centred; over another sheet, low enough that the one under it shows
    // its title (see SheetStack).
    property Item sheetBelow: null
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? SheetStack.stackedTop(parent.height, height, windowMargin, sheetBelow !== null && sheetBelow.visible,
                                      sheetBelow ? sheetBelow.y : 0) : 0
    // Modal only while on top: Qt's overlay lets a lower modal popup eat the
    // wheel meant for a sheet opened over it. The sheet above is modal and
    // its dimmer covers this one, so nothing under it takes input either way.
    modal: !layer.inert
    dim: true
    // Qt makes the shade at the sheet's z before onAboutToShow lifts the
    // sheet over the others, and never moves it: bound, the shade follows,
    // so it covers a sheet this one opens over. The same shade when the
    // sheet steps back to modeless under another one. Qt 6.4 builds the
    // shade in a context of its own, which refuses a component bound to this
    // file, so the shade reaches the sheet by id: those lines are let through.
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5); z: sheet.z } // qmllint disable unqualified
    T.Overlay.modeless: Rectangle { color: Qt.rgba(0, 0, 0, 0.5); z: sheet.z } // qmllint disable unqualified
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    // Wider by the bar while it shows, so the page never lies under it.
    readonly property real pageWidth: sheet.pageItem ? sheet.pageItem.width : 0
    readonly property real pageHeight: sheet.pageItem ? sheet.pageItem.height : 0
    width: parent ? Math.min(pageWidth + (sheetBar.visible && sheetBar.policy === ScrollBar.AlwaysOn ? sheetBar.width : 0),
                             parent.width - 2 * windowMargin) : pageWidth
    height: parent ? Math.min(pageHeight, parent.height - 2 * windowMargin) : pageHeight
    clip: true
    background: Rectangle { color: C.bg; radius: 12 }

    contentItem: KitLayer {
        id: layer
        objectName: "sheetLayer"
        focus: true
        Accessible.role: Accessible.Pane

        Flickable {
            id: frame
            objectName: "sheetFrame"
            anchors.fill: parent
            contentWidth: sheet.pageWidth
            contentHeight: sheet.pageHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            interactive: contentHeight > height
            ScrollBar.vertical: KitScrollBar {
                id: sheetBar
                objectName: "sheetScrollBar"
                policy: frame.contentHeight > frame.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            // A route's page.
            Loader {
                id: loader
                active: sheet.visible && sheet.page === null
                onActiveChanged: sheet.loadRoute()
                onLoaded: sheet.fitPage(loader.item as Item)
            }
            // A page given as a component, built with its properties.
            PartHost {
                id: built
                active: sheet.visible
                part: sheet.page
                properties: sheet.pageProperties
                onItemChanged: sheet.fitPage(built.item)
            }
        }
    }
    // A route's page is built on opening and dropped on closing, as a
    // component's is, so no earlier page shows when the sheet opens again;
    // a route cleared while open keeps its page until the sheet has closed.
    function loadRoute() {
        if (sheet.page !== null)
            return
        if (!loader.active)
            loader.source = ""
        else if (sheet.route !== "")
            loader.setSource(Routes.page(sheet.route), Routes.properties(sheet.route, sheet.routeProperties))
    }
    onRouteChanged: sheet.loadRoute()
    function givePageProperties() {
        const page = built.item
        if (!page)
            return
        const given = sheet.pageProperties
        for (const name in given)
            page[name] = given[name]
    }
    onPagePropertiesChanged: sheet.givePageProperties()
    // A page taller than the window gets the room there is and its own
    // scroll view takes the rest, so its header stays in view and one bar
    // shows, not two.
    // The height the page asked for, kept so it gets it back when the
    // window grows again.
    property real pageAsked: 0
    function fitPage(page: Item) {
        const room = sheet.parent ? sheet.parent.height - 2 * sheet.windowMargin : 0
        // Any page may say it scrolls itself; Qt 6.4's lint knows no
        // property that only some pages declare.
        if (!page || page["fitsRoom"] !== true || room <= 0) // qmllint disable type
            return
        if (sheet.pageAsked <= 0)
            sheet.pageAsked = page.height
        page.height = Math.min(sheet.pageAsked, room)
    }
    Connections {
        target: sheet.parent
        enabled: sheet.visible
        function onHeightChanged() { sheet.fitPage(sheet.pageItem) }
    }
    Connections {
        target: sheet.pageItem
        ignoreUnknownSignals: true
        function onDismissRequested() { sheet.close() }
    }
    onShownChanged: {
        if (sheet.shown)
            sheet.open()
        else
            sheet.close()
    }
    Component.onCompleted: {
        if (sheet.shown)
            sheet.open()
    }
    onAboutToShow: {
        layer.raise()
        // Over every open sheet for input too (the wheel follows this order).
        sheet.z = SheetStack.zAbove(sheet.parent, sheet.contentItem ? sheet.contentItem.parent : null)
        sheet.sheetBelow = SheetStack.sheetBelow(sheet.parent, sheet.contentItem ? sheet.contentItem.parent : null)
    }
    // Its first field takes the focus, also one that shows up later: a
    // route's page is built after the opening, and a page may show its
    // fields only once its first load is in.
    onOpened: layer.opened()
    onClosed: {
        sheet.pageAsked = 0
        sheet.sheetBelow = null
        layer.lower()
        dismissed()
    }
}
