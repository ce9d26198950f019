import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorn.Core
import Vorn.UI
import Vorn.Verify

// "头像认证": the photo on record or just uploaded, its review, submitting a
// new photo and resetting a verification.
ReviewPage {
    id: page
    objectName: "AvatarVerifyView"
    title: "头像认证"
    rulesTitle: "认证规则"
    review: st

    AvatarVerifyState {
        id: st
        objectName: "avatarVerifyState"
    }

    Component.onCompleted: st.loadQml()

    CardBox {
        objectName: "avatarStatusCard"
        padding: 14
        RowLayout {
            spacing: 14
            Layout.fillWidth: true
            Avatar {
                objectName: "avatarVerifyPicture"
                url: st.picture
                size: 76

                // Held here, outside the card column, so that it takes no
                // slot (and no spacing) among the cards.
                ImagePicker {
                    id: picker
                    limit: 1
                    onPicked: urls => { if (urls.length > 0) st.uploadPickedQml(urls[0]) }
                }
            }
            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                RowLayout {
                    spacing: 6
                    Text {
                        text: "认证状态"
                        font: AppFont.medium(13)
                        color: C.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Pill {
                        objectName: "avatarStatusPill"
                        text: st.statusText
                        color: st.pillBrand ? C.brand : C.sub
                    }
                }
                HintLine {
                    objectName: "avatarStatusHint"
                    text: st.statusHint
                    color: st.statusHintBrand ? C.brand : C.sub
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        HintLine {
            objectName: "avatarReasonLine"
            visible: st.reasonLine !== ""
            text: st.reasonLine
            color: C.brand
            Layout.topMargin: 10
        }
        HintLine {
            objectName: "avatarCapLine"
            visible: st.capLine !== ""
            text: st.capLine
            Layout.topMargin: 8
        }
    }

    CardBox {
        objectName: "avatarSubmitCard"
        visible: st.open
        padding: 14
        Text {
            text: "提交认证照片"
            font: AppFont.medium(13)
            color: C.ink
            bottomPadding: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            spacing: 10
            Layout.bottomMargin: 10
            GhostButton {
                objectName: "avatarPickButton"
                title: st.photoTitle
                onClicked: picker.open()
            }
            HintLine {
                objectName: "avatarPickedHint"
                visible: st.pendingImage !== ""
                text: "已选择照片，确认后提交审核。"
            }
        }
        ConsentSwitch {
            objectName: "avatarAgree"
            text: "我已阅读并同意头像认证规则"
            checked: st.agree
            onToggled: on => st.agree = on
            Layout.fillWidth: true
            Layout.bottomMargin: 10
        }
        BrandButton {
            objectName: "avatarSubmit"
            title: "提交认证"
            loading: st.submitting
            enabled: st.canSubmit
            onClicked: st.submitQml()
        }
    }

    CardBox {
        objectName: "avatarResetCard"
        visible: st.showResetCard
        padding: 14
        Text {
            text: "重置认证"
            font: AppFont.medium(13)
            color: C.ink
            bottomPadding: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        HintLine {
            text: "重置后将清除已认证标记，可重新提交认证照片。"
            Layout.bottomMargin: 10
        }
        GhostButton {
            objectName: "avatarResetButton"
            title: st.resetTitle
            onClicked: st.resetQml()
        }
    }
}
