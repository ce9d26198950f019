import QtQuick

// Builds `part` inside itself with `properties` already set as it starts
// (its Component.onCompleted sees them), and drops it when it turns inactive
// or gets another part. Unlike Qt 6.4's Loader, and a list's header, it
// builds the part in the context the part was written in, so a component of
// a file marked `pragma ComponentBehavior: Bound` builds here too. The host
// takes the part's size.
//   PartHost { part: Component { ChatsHeader { chats: st } } }
Item {
    id: host
    property Component part: null
    // Read when the part is built; later changes are not laid on it.
    property var properties: ({})
    property bool active: true
    readonly property Item item: host.built

    property Item built: null
    property bool ready: false

    width: host.built ? host.built.width : 0
    height: host.built ? host.built.height : 0

    function drop() {
        if (!host.built)
            return
        host.built.visible = false
        host.built.parent = null
        host.built.destroy()
        host.built = null
    }
    function build() {
        if (!host.ready)
            return
        host.drop()
        if (host.active && host.part !== null)
            host.built = host.part.createObject(host, host.properties) as Item
    }
    onPartChanged: host.build()
    onActiveChanged: host.build()
    Component.onCompleted: {
        host.ready = true
        host.build()
    }
    // Nothing is dropped when the host goes: the part is its child and goes
    // with it. Dropped first, the host would shrink while the page around it
    // is torn down, its list would lay out once more and start its scroll
    // bar's fade, and Qt 6.4's animation timer then stops its driver twice
    // ("stopAnimationDriver: driver is not running").
}
