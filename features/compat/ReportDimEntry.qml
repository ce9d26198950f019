import QtQuick
import QtQuick.Layouts
import Vorn.UI
import Vorn.Compat

// One dimension of a compatibility report: its name with the score pill,
// then its text, or, when locked, the text out of focus under the
// "开通会员解锁" badge. `dim` is a row of ReportPageState.dims.
Item {
    id: entry
    property var dim: ({})
    objectName: "reportDim"
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: entry.width
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            CompatText {
                objectName: "reportDimName"
                Layout.fillWidth: false
                text: entry.dim.name || ""
                font: AppFont.medium(13)
                wrapMode: Text.NoWrap
            }
            Pill {
                objectName: "reportDimScore"
                visible: (entry.dim.pill || "").length > 0
                text: entry.dim.pill || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
        }

        CompatText {
            objectName: "reportDimText"
            visible: !entry.dim.locked
            text: entry.dim.locked ? "" : (entry.dim.text || "")
            color: C.alpha(C.ink, 0.85)
            lineSpacing: 3
        }

        Item {
            objectName: "reportDimLocked"
            visible: entry.dim.locked === true
            Layout.fillWidth: true
            implicitHeight: Math.max(blurred.implicitHeight, badge.implicitHeight)
            Accessible.role: Accessible.StaticText
            Accessible.name: "开通会员解锁"

            // What lies under the blur is never read out: it is what the user
            // may not see yet.
            BlurredText {
                id: blurred
                objectName: "reportDimBlur"
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                text: entry.dim.locked ? (entry.dim.text || "") : ""
                font: AppFont.body(12.5)
                color: C.alpha(C.ink, 0.8)
                radius: 4.2
                Accessible.ignored: true
            }
            Rectangle {
                id: badge
                objectName: "reportDimBadge"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: badgeRow.implicitWidth + 16
                implicitHeight: badgeRow.implicitHeight + 6
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: C.brandSoft
                Accessible.ignored: true
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 5
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lock.fill"
                        size: 10
                        color: C.brand
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "开通会员解锁"
                        font: AppFont.small(11)
                        color: C.brand
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
