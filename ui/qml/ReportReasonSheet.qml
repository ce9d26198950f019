pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The report sheet "举报原因" (520 × 560), for a user, a conversation or a post.
//
//   Sheet {
//       id: reportSheet
//       page: Component {
//           ReportReasonSheet { kind: "user"; targetId: st.uid; targetName: st.name }
//       }
//   }
//   ... reportSheet.open()
//
// kind: "user", "chat" or "post" ("post" offers the post reasons, every other
// kind the user reasons); targetId: the user, conversation or post id;
// targetName: the presenter's name for the target (not shown). The sheet never
// closes itself and keeps its form after a submission; `done()` is emitted after
// a successful one only. "关闭" emits dismissRequested(), which the Sheet answers.
SubPage {
    id: root
    objectName: "reportReasonSheet"
    property string kind: "user"
    property string targetId
    property string targetName
    readonly property ReportFormState form: st
    signal done()

    title: "举报原因"
    height: 560

    ReportFormState {
        id: st
        objectName: "reportFormState"
        kind: root.kind
        targetId: root.targetId
        targetName: root.targetName
        onDone: root.done()
    }

    PageScroll {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        // Room for the rows' focus rings, which the scroll view clips; the
        // negative margins keep the rows in line with the title.
        Layout.leftMargin: -4
        Layout.rightMargin: -4

        ColumnLayout {
            x: 4
            width: scroll.columnWidth - 8
            spacing: 10

            Text {
                text: "选择举报原因"
                textFormat: Text.PlainText
                font: AppFont.small(12)
                color: C.sub
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Column {
                id: reasons
                Layout.fillWidth: true
                spacing: 10
                // The reasons read as one choice, named by the sheet's title.
                Accessible.role: Accessible.Grouping
                Accessible.name: root.title
                Repeater {
                    model: st.options
                    // The state's choice decides what is chosen, not the press.
                    delegate: RadioChip {
                        id: row
                        required property string modelData
                        required property int index
                        objectName: "reportReason_" + index
                        width: reasons.width
                        title: modelData
                        chosen: st.reason === modelData
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 9
                        bottomPadding: 9
                        onClicked: st.reason = modelData
                        contentItem: RowLayout {
                            spacing: 8
                            IconGlyph {
                                objectName: "reportReasonMark"
                                name: row.chosen ? "largecircle.fill.circle" : "circle"
                                size: 13
                                color: row.chosen ? C.brand : C.sub
                            }
                            Text {
                                text: row.modelData
                                font: AppFont.body(13)
                                color: C.ink
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                            }
                        }
                        background: Rectangle {
                            radius: 10
                            color: C.card
                            border.width: 0.8
                            border.color: row.chosen ? C.brand : C.line
                            FocusRing { shown: row.visualFocus }
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: "补充说明"
                    textFormat: Text.PlainText
                    font: AppFont.small(11)
                    color: C.sub
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                EditField {
                    id: noteField
                    objectName: "reportNote"
                    tall: true
                    limit: st.noteLimit
                    text: st.note
                    placeholder: "补充说明"
                    Layout.preferredHeight: 84
                    onEdited: t => st.note = t
                    Accessible.name: "补充说明"
                }
            }

            BrandButton {
                objectName: "reportSubmit"
                title: "提交举报"
                enabled: st.canSubmit
                loading: st.sending
                onClicked: st.submit()
            }

            Text {
                text: "我们会在 24 小时内核查，处理结果通过站内通知告知。"
                textFormat: Text.PlainText
                font: AppFont.small(11)
                color: C.sub
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
