pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorn.Core
import Vorn.UI
import Vorn.SignIn

// The sign-in page: phone, SMS code, optional invite code, agreement.
Rectangle {
    id: page
    objectName: "LoginView"
    color: C.bg

    LoginState {
        id: st
        objectName: "loginState"
    }

    // "获取验证码" greys out while the code is on its way: the focus it held
    // goes on to the code field instead of dropping, so the next keys land
    // where the code is typed.
    property bool codeButtonFocused: false
    readonly property bool codeButtonActive: codeButton.activeFocus
    readonly property bool codeButtonLive: codeButton.enabled
    onCodeButtonActiveChanged: {
        if (page.codeButtonActive)
            page.codeButtonFocused = true
        else if (codeButton.enabled)
            page.codeButtonFocused = false
    }
    onCodeButtonLiveChanged: {
        if (!page.codeButtonLive && page.codeButtonFocused) {
            page.codeButtonFocused = false
            codeField.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // Return in any field signs in once the form allows it.
    component InputField: TextField {
        id: field
        property string caption
        Accessible.name: field.caption
        Accessible.description: field.placeholderText
        Keys.onReturnPressed: if (st.signInEnabled) st.signIn()
        Keys.onEnterPressed: if (st.signInEnabled) st.signIn()
        font: AppFont.body(14)
        color: C.ink
        placeholderTextColor: C.sub
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        selectByMouse: true
        background: Rectangle {
            color: C.bg
            radius: 10
            border.color: field.activeFocus ? C.brand : C.line
            border.width: field.activeFocus ? 1.5 : 0.8
        }
    }

    component Caption: Text {
        font: AppFont.small(12)
        color: C.sub
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        width: 360
        height: parent.height
        color: C.card
        radius: 18
        border.color: C.line
        border.width: 0.8

        // The form scrolls when the window is too low for it, with a bar that
        // narrows it; 4 of the card's 22 margin stay inside the clip, so the
        // focus rings around the fields and buttons are drawn whole.
        Flickable {
            id: formScroll
            objectName: "loginScroll"
            anchors.fill: parent
            anchors.margins: 18
            contentHeight: Math.max(height, column.implicitHeight + 8)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: KitScrollBar {
                id: formBar
            }

            Column {
                id: column
                x: 4
                width: formScroll.width - 8 - (formBar.policy === ScrollBar.AlwaysOn ? formBar.width : 0)
                y: Math.max(4, (formScroll.height - implicitHeight) / 2)
                spacing: 16

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 74
                        height: 74
                        radius: 20
                        color: C.brandSoft
                        Text {
                            anchors.centerIn: parent
                            text: "契"
                            font: AppFont.system(34, Font.DemiBold)
                            color: C.brand
                            // The logo's mark: the name below says it.
                            Accessible.ignored: true
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Vorn"
                        // The page's one heading: a reader learns where it is.
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        font: AppFont.system(26, Font.DemiBold)
                        color: C.ink
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "遇见对的人，从一句话开始。"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: AppFont.small(12.5)
                        color: C.sub
                    }
                }

                Column {
                    width: parent.width
                    spacing: 6
                    Caption { text: "手机号" }
                    InputField {
                        objectName: "phoneField"
                        caption: "手机号"
                        focus: true
                        width: parent.width
                        placeholderText: "请输入 11 位中国大陆手机号"
                        text: st.phone
                        onTextEdited: st.phone = text
                    }
                }

                Column {
                    width: parent.width
                    spacing: 6
                    Caption { text: "验证码" }
                    Row {
                        width: parent.width
                        spacing: 8
                        InputField {
                            id: codeField
                            objectName: "codeField"
                            caption: "验证码"
                            width: parent.width - codeButton.width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            placeholderText: "6 位验证码"
                            text: st.code
                            onTextEdited: st.code = text
                        }
                        CapsuleButton {
                            id: codeButton
                            objectName: "codeButton"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 96
                            height: 38
                            padding: 0
                            enabled: st.codeButtonEnabled
                            title: st.codeButtonText
                            onClicked: st.sendCode()
                            contentItem: Text {
                                text: st.codeButtonText
                                font: AppFont.medium(12.5)
                                color: st.codeButtonHighlighted ? C.brand : C.sub
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                Accessible.ignored: true
                            }
                            background: Rectangle {
                                radius: 10
                                color: st.codeButtonHighlighted ? C.brandSoft : C.bg
                                FocusRing { shown: codeButton.visualFocus }
                            }
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: 6
                    Row {
                        spacing: 6
                        Caption { anchors.verticalCenter: parent.verticalCenter; text: "邀请码" }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "选填，填写后双方得积分"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: AppFont.small(10.5)
                            color: C.alpha(C.sub, 0.8)
                        }
                    }
                    InputField {
                        objectName: "inviteField"
                        caption: "邀请码"
                        width: parent.width
                        placeholderText: "有邀请码就填一下"
                        text: st.invite
                        onTextEdited: st.invite = text
                    }
                }

                // The kit's check box: Tab reaches it, Space or Return ticks it.
                ChipView {
                    id: agreementRow
                    objectName: "agreementRow"
                    width: parent.width
                    height: agreement.implicitHeight
                    padding: 0
                    on: st.agreed
                    text: "我已阅读并同意《用户协议》与《隐私政策》，并知悉平台不提供线上转账、不索要验证码。"
                    onClicked: st.toggleAgreed()
                    contentItem: Item {}
                    background: Item {
                        FocusRing { shown: agreementRow.visualFocus; radius: 6 }
                        Row {
                            id: agreement
                            width: parent.width
                            spacing: 7
                            Text {
                                objectName: "agreementBox"
                                text: Icons.glyph(st.agreed ? "checkmark.square.fill" : "square")
                                font: AppFont.icon(13)
                                color: st.agreed ? C.brand : C.sub
                                Accessible.ignored: true
                            }
                            Text {
                                id: agreementText
                                width: parent.width - 20
                                text: agreementRow.text
                                wrapMode: Text.Wrap
                                font: AppFont.small(11)
                                color: C.sub
                                Accessible.ignored: true
                            }
                        }
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }

                Item {
                    width: parent.width
                    height: signInButton.height + 4
                    BrandButton {
                        id: signInButton
                        objectName: "signInButton"
                        y: 4
                        width: parent.width
                        title: "验证并登录"
                        enabled: st.signInEnabled
                        loading: st.signInLoading
                        onClicked: st.signIn()
                    }
                }

                Text {
                    objectName: "agreementHint"
                    visible: st.agreementHintVisible
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "请先勾选同意用户协议与隐私政策"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: AppFont.small(10.5)
                    color: C.sub
                }

                Text {
                    objectName: "demoNotice"
                    visible: st.demoNotice !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 2
                    text: st.demoNotice
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: AppFont.small(11)
                    color: C.sub
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Pelaro · Vorn"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: AppFont.small(10.5)
                    color: C.alpha(C.sub, 0.75)
                }
            }
        }
    }
}
