pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Account

// "用户协议与隐私": the published documents, and the open one's full text.
SubPage {
    id: page
    objectName: "LegalView"
    title: "用户协议与隐私"
    height: 660

    LegalState {
        id: st
        objectName: "legalState"
    }

    Component.onCompleted: st.loadQml()

    LoadingHint {
        visible: st.loading
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    PageScroll {
        id: scroller
        visible: !st.loading
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        // 10 of room below the last card, without a spacer that would add the
        // column's spacing to it.
        contentHeight: column.implicitHeight + 10

        ColumnLayout {
            id: column
            width: scroller.columnWidth
            spacing: 12

            HintLine {
                objectName: "legalError"
                visible: st.err !== ""
                text: st.err
                color: C.brand
            }
            EmptyBox {
                objectName: "legalEmpty"
                visible: st.rows.length === 0
                text: "文档加载失败，请稍后再试"
                icon: "doc.text"
            }
            CardBox {
                visible: st.rows.length > 0
                padding: 0
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: st.rows
                        delegate: RowButton {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "legalRow_" + index
                            width: parent.width
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 11
                            bottomPadding: 11
                            title: row.modelData.title
                            onClicked: st.openDoc(row.modelData.key)
                            background: Item {
                                Rectangle {
                                    visible: row.index < st.rows.length - 1
                                    x: 44
                                    width: parent.width - 44
                                    anchors.bottom: parent.bottom
                                    height: 1
                                    color: C.line
                                }
                                FocusRing { shown: row.visualFocus; gap: -2 }
                            }
                            contentItem: RowLayout {
                                spacing: 10
                                IconGlyph {
                                    name: row.modelData.open ? "doc.text.fill" : "doc.text"
                                    size: 12
                                    color: C.brand
                                    Layout.preferredWidth: 20
                                }
                                Text {
                                    text: row.modelData.title
                                    font: AppFont.body(13)
                                    color: C.ink
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Text {
                                    text: row.modelData.version
                                    font: AppFont.small(11)
                                    color: C.sub
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
            BusyIndicator {
                visible: st.docLoading
                running: visible
                implicitWidth: 24
                implicitHeight: 24
                Layout.alignment: Qt.AlignHCenter
            }
            CardBox {
                objectName: "legalDocCard"
                visible: !st.docLoading && st.hasDoc
                padding: 16
                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Text {
                        objectName: "legalDocTitle"
                        text: st.docTitle
                        font: AppFont.medium(15)
                        color: C.ink
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    HintLine {
                        text: st.docMeta
                        size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        id: bodyText
                        objectName: "legalDocBody"
                        text: st.docBody
                        font: AppFont.small(12)
                        color: C.ink
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        // The font's own line pitch plus 4.
                        lineHeightMode: Text.FixedHeight
                        lineHeight: bodyMetrics.height + 4
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text

                        FontMetrics {
                            id: bodyMetrics
                            font: bodyText.font
                        }
                    }
                }
            }
        }
    }
}
