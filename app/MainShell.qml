pragma ComponentBehavior: Bound
import QtQuick
import Vorn.Core
import Vorn.UI
import Vorn.App
import Vorn.App as App
// The first tab's module (and the match sheet's). The other pages import
// their own modules when first opened (see the tab page's Loader), so their
// plugins are neither loaded nor registered at start.
import Vorn.Discover

// The signed-in screen: sidebar, the current tab's page, an open conversation
// over it, and the mutual-match sheet.
Rectangle {
    id: shellView
    objectName: "mainShell"
    color: C.bg
    // The conversation opened last, whose row takes the focus back.
    property string lastChatTid

    ShellState {
        id: shell
        objectName: "shellState"
        sheetsOpen: pageLayer.stackOpen
    }

    Component.onCompleted: shell.installHook()

    // The current tab's page.
    readonly property Loader page: pages.count === 2 ? pages.itemAt(shell.frontPage) as Loader : null

    Rectangle {
        id: sidebar
        objectName: "sidebar"
        width: 208
        height: parent.height
        color: C.sidebar

        Column {
            width: parent.width

            Row {
                leftPadding: 18
                rightPadding: 18
                topPadding: 20
                bottomPadding: 16
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Vorn"
                    font: AppFont.system(19, Font.Bold)
                    color: C.brand
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Pelaro"
                    font: AppFont.small(10)
                    color: C.sub
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Repeater {
                model: AppState.tabs
                // Qualified: the kit's imports bring a control of the same name.
                delegate: App.TabButton {
                    id: row
                    required property var modelData
                    objectName: "tabButton_" + AppState.tabTitle(row.modelData)
                    width: sidebar.width
                    title: AppState.tabTitle(row.modelData)
                    glyph: AppState.tabIcon(row.modelData)
                    active: shell.currentTab === row.modelData
                    onClicked: shell.selectTab(row.modelData)
                }
            }
        }

        Column {
            id: footer
            objectName: "sidebarFooter"
            anchors.bottom: parent.bottom
            width: parent.width
            visible: shell.hasUser

            Rectangle {
                x: 14
                width: parent.width - 28
                height: 1
                color: C.line
            }
            Item {
                width: parent.width
                height: 56
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9
                    Avatar {
                        anchors.verticalCenter: parent.verticalCenter
                        url: shell.avatarUrl
                        size: 32
                        ring: false
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1
                        Text {
                            objectName: "footerName"
                            width: footer.width - 16 - 32 - 9 - 16 - (badge.visible ? badge.width + 9 : 0)
                            text: shell.userName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: AppFont.medium(12)
                            color: C.ink
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "footerPoints"
                            text: shell.pointsText
                            font: AppFont.small(10)
                            color: C.sub
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
                Rectangle {
                    id: badge
                    objectName: "noticeBadge"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    visible: shell.badgeText !== ""
                    width: badgeLabel.implicitWidth + 10
                    height: badgeLabel.implicitHeight + 2
                    radius: height / 2
                    color: C.brand
                    Accessible.role: Accessible.StaticText
                    Accessible.name: shell.badgeSpoken
                    Text {
                        id: badgeLabel
                        Accessible.ignored: true
                        anchors.centerIn: parent
                        text: shell.badgeText
                        font: AppFont.small(9.5)
                        color: "white"
                    }
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.left: sidebar.right
        width: 1
        height: parent.height
        color: C.line
    }

    Item {
        id: content
        objectName: "content"
        anchors.left: divider.right
        anchors.right: parent.right
        height: parent.height

        // Under an open conversation the page stays mounted (the list keeps
        // refreshing) but is inert: out of the Tab chain and unseen by
        // screen readers. Closing the conversation gives the focus back to
        // the control that had it, or to the conversation's row.
        KitLayer {
            id: pageLayer
            objectName: "tabPageLayer"
            Accessible.role: Accessible.Pane
            anchors.fill: parent
            covered: shell.inChat
            // The remembered control is gone (the list rebuilt its rows, or
            // the conversation was blocked or deleted): the conversation's
            // row if it is still listed, else the page's first field.
            coverKey: shellView.lastChatTid

            // Pages are named by address, not by type, so a page's QML (and all
            // it uses) is compiled when the tab is first opened, not at start.
            // The current tab's page is the front one; the other place keeps
            // the page whose sheets stay open over a tab chosen from inside
            // one of them, until they have closed.
            Repeater {
                id: pages
                model: 2
                delegate: Loader {
                    required property int index
                    readonly property bool front: shell.frontPage === index
                    objectName: front ? "tabPage" : "tabPageBehind"
                    width: pageLayer.width
                    height: pageLayer.height
                    visible: front
                    focus: front
                    // Qt 6.4's lint takes an entry of a string list for a
                    // value of no known type, which a url may not take.
                    source: shell.pageSources[index] // qmllint disable type
                }
            }
        }
        Connections {
            target: shellView.page ? shellView.page.item : null
            ignoreUnknownSignals: true
            function onOpen(tid, name) { shell.openChat(tid, name) }
        }

        // One page per opening: another conversation opened over this one
        // gets a new page (new state, the old socket closed).
        Repeater {
            objectName: "chatLayer"
            model: shell.inChat ? [shell.chatTid] : []
            delegate: Rectangle {
                required property var modelData
                width: content.width
                height: content.height
                color: C.bg
                // Clicks stop here and never reach the tab page below.
                MouseArea { anchors.fill: parent }
                // With nothing over the conversation (sheets and alerts take
                // their own keys), Escape goes back to the list.
                Keys.onEscapePressed: shell.closeChat()
                Loader {
                    id: chat
                    anchors.fill: parent
                    // The conversation's id is there before the page starts loading.
                    Component.onCompleted: {
                        setSource("qrc:/Vorn/Chat/ChatView.qml", { tid: parent.modelData })
                        shellView.lastChatTid = parent.modelData
                    }
                    Binding {
                        target: chat.item
                        property: "title"
                        value: shell.chatTitle
                        when: chat.status === Loader.Ready
                    }
                    Connections {
                        target: chat.item
                        function onBack() { shell.closeChat() }
                    }
                }
            }
        }
    }

    MatchSheet {}
}
