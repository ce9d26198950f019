import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.UI

// The frame both verification pages share: a spinner until the first load
// ends, then the page's cards, the rules card and the error line, scrolling
// when they outgrow the sheet. `review` is the page's state.
SubPage {
    id: page
    property var review
    property string rulesTitle
    default property alias cards: cardColumn.data

    LoadingHint {
        visible: page.review ? page.review.loading : true
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    PageScroll {
        id: scroller
        objectName: "reviewScroll"
        visible: page.review ? !page.review.loading : false
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true

        ColumnLayout {
            width: scroller.columnWidth
            spacing: 12
            ColumnLayout {
                id: cardColumn
                Layout.fillWidth: true
                spacing: 12
            }
            RulesCard {
                objectName: "rulesCard"
                visible: page.review ? page.review.rules.length > 0 : false
                title: page.rulesTitle
                rules: page.review ? page.review.rules : []
            }
            HintLine {
                objectName: "reviewError"
                visible: page.review ? page.review.err !== "" : false
                text: page.review ? page.review.err : ""
                color: C.brand
                Layout.fillWidth: true
            }
        }
    }
}
