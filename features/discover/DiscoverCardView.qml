import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI
import Vorn.Discover

// One recommendation: the person, their introduction, the pair's analysis,
// and "跳过" / "喜欢" / "资料". The card only forwards what is pressed.
CardBox {
    id: card
    objectName: "discoverCard"
    property string uid
    property string nickname
    property string name
    property string avatarUrl
    property bool verified: false
    property var meta: []
    property string badge
    property string bio
    property string label
    property string overlap
    property string summary
    property string skipName
    property string likeName
    property string profileName
    signal skip()
    signal like()
    signal profile()
    padding: 14

    CardButton {
        id: body
        objectName: "cardBody"
        Layout.fillWidth: true
        radius: 8
        title: card.name
        onClicked: card.profile()
        contentItem: ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Avatar {
                    url: card.avatarUrl
                    size: 52
                    ring: true
                    Layout.alignment: Qt.AlignVCenter
                }
                // Placed by hand with widths bound from the card: a wrapped
                // line inside a layout keeps the one-line height it had
                // before the layout narrowed it, and the next line is then
                // drawn over the introduction below. The natural widths stay
                // the implicit width, so nothing here loops back on the card's
                // own width.
                Item {
                    id: info
                    readonly property real available: Math.max(0, body.width - 52 - 10
                        - (badgePill.visible ? badgePill.implicitWidth + 10 : 0))
                    implicitWidth: Math.max(nameText.implicitWidth + (verifiedGlyph.visible ? verifiedGlyph.implicitWidth + 6 : 0),
                                            meta.implicitWidth)
                    implicitHeight: nameRow.height + 4 + meta.height
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    Row {
                        id: nameRow
                        spacing: 6
                        Text {
                            id: nameText
                            objectName: "cardName"
                            text: card.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: AppFont.medium(14)
                            color: C.ink
                            // The card's own name says it.
                            Accessible.ignored: true
                            width: Math.min(implicitWidth, info.available - (verifiedGlyph.visible ? verifiedGlyph.width + 6 : 0))
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        IconGlyph {
                            id: verifiedGlyph
                            objectName: "cardVerified"
                            visible: card.verified
                            name: "checkmark.seal.fill"
                            size: 10
                            color: C.brand
                            spoken: "已认证"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    MetaRow {
                        id: meta
                        objectName: "cardMeta"
                        y: nameRow.height + 4
                        width: info.available
                        items: card.meta
                        // Beside the avatar and the badge a narrow card has no
                        // room for the whole line: it wraps rather than cut
                        // the last fact, and only between facts ("1小时前活跃"
                        // stays whole); a fact wider than the card alone breaks.
                        text: KitText.wrappingMetaLine(card.meta)
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        maximumLineCount: 3
                        elide: Text.ElideNone
                        Accessible.role: Accessible.StaticText
                        Accessible.name: KitText.metaLine(card.meta)
                    }
                }
                Pill {
                    id: badgePill
                    objectName: "cardBadge"
                    visible: card.badge !== ""
                    text: card.badge
                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.badge
                    Layout.alignment: Qt.AlignVCenter
                }
            }
            Text {
                objectName: "cardBio"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: card.bio
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // About 3 of extra space between lines.
                lineHeight: 1.2
                font: AppFont.body(12.5)
                color: C.alpha(C.ink, 0.82)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                objectName: "cardAnalysis"
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: analysis.implicitHeight + 18
                radius: 9
                color: C.bg
                ColumnLayout {
                    id: analysis
                    x: 9
                    y: 9
                    width: parent.width - 18
                    spacing: 5
                    Text {
                        text: "契合度分析"
                        font: AppFont.small(10.5)
                        color: C.sub
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Row {
                        spacing: 6
                        visible: card.label !== "" || card.overlap !== ""
                        Pill {
                            objectName: "cardLabel"
                            visible: card.label !== ""
                            text: card.label
                            Accessible.role: Accessible.StaticText
                            Accessible.name: card.label
                        }
                        Pill {
                            objectName: "cardOverlap"
                            visible: card.overlap !== ""
                            text: card.overlap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: card.overlap
                        }
                    }
                    Text {
                        objectName: "cardSummary"
                        visible: card.summary !== ""
                        Layout.fillWidth: true
                        text: card.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeight: 1.2
                        font: AppFont.small(11.5)
                        color: C.sub
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        spacing: 8
        DeckButton {
            objectName: "skipButton"
            title: "跳过"
            accessibleName: card.skipName
            Layout.fillWidth: true
            onClicked: card.skip()
        }
        DeckButton {
            objectName: "likeButton"
            title: "喜欢"
            accessibleName: card.likeName
            fill: C.brand
            ink: "white"
            Layout.fillWidth: true
            onClicked: card.like()
        }
        GhostButton {
            objectName: "profileButton"
            title: "资料"
            accessibleName: card.profileName
            onClicked: card.profile()
        }
    }
}
