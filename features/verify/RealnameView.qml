import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Verify

// "实名认证": where the real-name review stands, and the form to submit one.
ReviewPage {
    id: page
    objectName: "RealnameView"
    title: "实名认证"
    rulesTitle: "认证说明"
    review: st

    RealnameState {
        id: st
        objectName: "realnameState"
    }

    Component.onCompleted: st.loadQml()

    CardBox {
        objectName: "realnameStatusCard"
        padding: 14
        RowLayout {
            spacing: 8
            Text {
                text: "当前状态"
                font: AppFont.medium(13)
                color: C.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Pill {
                objectName: "realnameStatusPill"
                text: st.statusText
                color: st.pillBrand ? C.brand : C.sub
            }
            Item { Layout.fillWidth: true }
        }
        MetaRow {
            objectName: "realnameFacts"
            visible: st.detailIsFacts
            items: st.detailFacts
            Layout.topMargin: 8
        }
        HintLine {
            objectName: "realnameDetail"
            visible: !st.detailIsFacts
            text: st.detailText
            color: st.detailBrand ? C.brand : C.sub
            Layout.topMargin: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    CardBox {
        objectName: "realnameFormCard"
        visible: st.open
        padding: 14
        Text {
            text: "填写认证信息"
            font: AppFont.medium(13)
            color: C.ink
            bottomPadding: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        EditField {
            id: nameField
            objectName: "realnameName"
            text: st.name
            placeholder: "真实姓名（与证件一致）"
            onEdited: t => st.name = t
            Layout.bottomMargin: 8
            // Nothing typed here may be learned or suggested by an input method.
            Component.onCompleted: {
                editor.inputMethodHints = Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                editor.Accessible.name = placeholder
            }
        }
        EditField {
            objectName: "realnameIdNo"
            text: st.idNo
            placeholder: "身份证号"
            onEdited: t => st.idNo = t
            Layout.bottomMargin: 10
            Component.onCompleted: {
                editor.inputMethodHints = Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                editor.Accessible.name = placeholder
            }
        }
        ConsentSwitch {
            objectName: "realnameAgree"
            text: "我已阅读并同意实名认证信息处理规则"
            checked: st.agree
            onToggled: on => st.agree = on
            Layout.fillWidth: true
            Layout.bottomMargin: 10
        }
        BrandButton {
            objectName: "realnameSubmit"
            title: st.submitTitle
            loading: st.sending
            enabled: st.canSubmit
            onClicked: st.submitQml()
        }
    }
}
