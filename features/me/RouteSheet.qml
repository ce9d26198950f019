import QtQuick
import Vorn.UI
import Vorn.Me

// One sheet that shows the page of a MeState's route: it opens when the route
// is set, builds the page from the route table, and clears the route when it
// goes away by whatever means ("关闭", Escape). One page at a time; every
// opening builds the page afresh.
Sheet {
    id: sheet
    property MeState routeState: null
    // The route table is made at run time: pages in it (the settings page,
    // the privacy page) hold route sheets of their own, and a table named
    // here would make the types depend on themselves.
    property QtObject routes: null
    readonly property string route: routeState ? routeState.sheet : ""

    page: route !== "" && routes ? routes[route] : null
    onRouteChanged: {
        if (route !== "")
            open()
        else
            close()
    }
    onDismissed: if (routeState) routeState.close()
    Component.onCompleted: {
        if (!routes)
            routes = Qt.createComponent("MeRoutes.qml").createObject(sheet)
    }
}
