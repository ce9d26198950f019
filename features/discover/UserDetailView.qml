pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Discover

// Another user's profile page "个人资料" (520 × 620), shown in a Sheet:
//
//   Sheet {
//       shown: st.hasProfile
//       onDismissed: st.hasProfile = false
//       page: Component {
//           UserDetailView {
//               uid: st.profileUid            // the person; below 1 shows "没能打开这份资料"
//               fallbackName: st.profileName  // used while the profile has no nickname
//               onChat: (uid, name) => ...    // optional; "去聊天" always closes the page
//           }
//       }
//   }
//
// The page loads once when it is built. "关闭", "去聊天" and a confirmed block
// emit dismissRequested(), which the Sheet answers by closing.
Rectangle {
    id: root
    objectName: "userDetailView"
    property string uid
    property string fallbackName
    readonly property UserDetailState detail: st
    signal chat(string uid, string name)
    signal dismissRequested()

    width: 520
    height: 620
    // Its own scroll view takes what a short window leaves: the sheet gives
    // it the room there is, so the header stays and one bar shows.
    readonly property bool fitsRoom: true
    implicitWidth: width
    implicitHeight: height
    color: C.bg
    clip: true

    UserDetailState {
        id: st
        objectName: "userDetailState"
        uid: root.uid
        fallbackName: root.fallbackName
        onChatRequested: (uid, name) => root.chat(uid, name)
        onCloseRequested: root.dismissRequested()
    }
    Component.onCompleted: st.load()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            SheetTitle {
                text: "个人资料"
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                horizontalPadding: 4
                verticalPadding: 3
                objectName: "userDetailClose"
                title: "关闭"
                textFont: AppFont.small(13)
                onClicked: root.dismissRequested()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: C.line
        }

        LoadingHint {
            objectName: "userDetailLoading"
            visible: st.loading
        }

        EmptyBox {
            objectName: "userDetailEmpty"
            visible: !st.loading && !st.hasUser
            text: st.emptyText
            icon: "person.crop.circle.badge.questionmark"
            Layout.margins: 16
        }
        Item {
            visible: !st.loading && !st.hasUser
            Layout.fillHeight: true
        }

        PageScroll {
            id: scroll
            objectName: "userDetailContent"
            visible: !st.loading && st.hasUser
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                x: 16
                width: scroll.columnWidth - 32
                spacing: 14

                Item { implicitHeight: 2 }

                // Header.
                CardBox {
                    objectName: "userHeaderCard"
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Avatar {
                            url: st.user.avatarURL
                            size: 62
                            ring: true
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 5
                            Row {
                                spacing: 6
                                Text {
                                    objectName: "userDisplayName"
                                    text: st.displayName
                                    textFormat: Text.PlainText
                                    font: AppFont.system(17, Font.DemiBold)
                                    color: C.ink
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                IconGlyph {
                                    objectName: "userVerifiedMark"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: st.user.verified
                                    name: "checkmark.seal.fill"
                                    size: 11
                                    color: C.brand
                                    spoken: "已认证"
                                }
                            }
                            MetaRow {
                                objectName: "userMeta"
                                items: st.metaItems
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                objectName: "userBio"
                                visible: st.user.bio.length > 0
                                text: st.user.bio
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                lineHeight: 1.2
                                font: AppFont.body(12.5)
                                color: C.alpha(C.ink, 0.82)
                                Layout.fillWidth: true
                                Layout.topMargin: 2
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }

                // Compatibility.
                CardBox {
                    objectName: "userCompatCard"
                    visible: st.compatVisible
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: "契合分析"
                            textFormat: Text.PlainText
                            font: AppFont.medium(13.5)
                            color: C.ink
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Pill {
                            objectName: "userCompatPill"
                            visible: st.pillText.length > 0
                            text: st.pillText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                    }
                    HintLine {
                        objectName: "userLikedHint"
                        visible: st.liked
                        text: "已表达喜欢，等 TA 回应"
                        color: C.brand
                        size: 11.5
                        Layout.topMargin: 6
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    HintLine {
                        objectName: "userCompatSummary"
                        visible: st.summary.length > 0
                        text: st.summary
                        color: C.alpha(C.ink, 0.82)
                        size: 12.5
                        Layout.topMargin: 6
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Column {
                        Layout.fillWidth: true
                        Repeater {
                            model: st.dims
                            delegate: Column {
                                id: dimBlock
                                required property var modelData
                                width: parent.width
                                topPadding: 6
                                spacing: 2
                                Text {
                                    text: dimBlock.modelData.dim
                                    textFormat: Text.PlainText
                                    font: AppFont.small(11.5)
                                    color: C.brand
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    width: parent.width
                                    text: dimBlock.modelData.text
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: AppFont.body(12.5)
                                    color: C.alpha(C.ink, 0.85)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }

                // Recent posts.
                CardBox {
                    objectName: "userPostsCard"
                    visible: st.shownPosts.length > 0
                    Text {
                        text: "TA 的动态"
                        textFormat: Text.PlainText
                        font: AppFont.medium(13.5)
                        color: C.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Column {
                        id: postList
                        Layout.fillWidth: true
                        Repeater {
                            model: st.shownPosts
                            delegate: Column {
                                id: post
                                required property var modelData
                                objectName: "userPostRow"
                                width: postList.width
                                topPadding: 8
                                spacing: 5
                                Text {
                                    text: post.modelData.whenText
                                    textFormat: Text.PlainText
                                    font: AppFont.small(10.5)
                                    color: C.sub
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    visible: post.modelData.text.length > 0
                                    width: parent.width
                                    text: post.modelData.text
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    lineHeight: 1.2
                                    font: AppFont.body(12.5)
                                    color: C.alpha(C.ink, 0.85)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Row {
                                    visible: post.modelData.thumbs.length > 0
                                    spacing: 6
                                    Repeater {
                                        model: post.modelData.thumbs
                                        delegate: NetImage {
                                            required property string modelData
                                            objectName: "userPostThumb"
                                            width: 72
                                            height: 72
                                            url: modelData
                                            Accessible.role: Accessible.Graphic
                                            Accessible.name: "图片"
                                        }
                                    }
                                }
                                Item {
                                    objectName: "userPostDivider"
                                    visible: post.modelData.divider
                                    width: parent.width
                                    height: 9
                                    Rectangle {
                                        anchors.bottom: parent.bottom
                                        width: parent.width
                                        height: 1
                                        color: C.line
                                    }
                                }
                            }
                        }
                    }
                }

                HintLine {
                    visible: st.err.length > 0
                    text: st.err
                    color: C.brand
                    size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                // Actions.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    BrandButton {
                        objectName: "userLikeButton"
                        title: st.likeTitle
                        onClicked: st.like()
                    }
                    GhostButton {
                        objectName: "userChatButton"
                        title: "去聊天"
                        onClicked: st.goChat()
                    }
                    GhostButton {
                        objectName: "userCompatButton"
                        title: "契合度报告"
                        onClicked: st.showCompatReport = true
                    }
                    LinkButton {
                        horizontalPadding: 4
                        verticalPadding: 3
                        objectName: "userReportButton"
                        title: "举报"
                        onClicked: st.showReport = true
                    }
                    LinkButton {
                        horizontalPadding: 4
                        verticalPadding: 3
                        objectName: "userBlockButton"
                        title: "拉黑"
                        tint: C.brand
                        onClicked: st.showBlockConfirm = true
                    }
                }

                Item { implicitHeight: 2 }
            }
        }
    }

    Sheet {
        id: reportSheet
        objectName: "userReportSheet"
        shown: st.showReport
        page: Component { ReportReasonSheet {} }
        pageProperties: ({ kind: "user", targetId: st.uid, targetName: st.targetName })
        onDismissed: st.showReport = false
    }

    Sheet {
        id: compatSheet
        objectName: "userCompatSheet"
        shown: st.showCompatReport
        route: "compatReport"
        routeProperties: ({ uid: st.uid, name: st.targetName })
        onDismissed: st.showCompatReport = false
    }

    AlertBox {
        id: blockAlert
        objectName: "userBlockAlert"
        shown: st.showBlockConfirm
        title: st.blockTitle
        message: st.blockMessage
        buttons: ["拉黑", "取消"]
        defaultButton: "拉黑"
        cancelButton: "取消"
        destructiveButton: "拉黑"
        onAnswered: b => {
            if (b === "拉黑")
                st.confirmBlock()
        }
        onClosed: st.showBlockConfirm = false
    }
}
