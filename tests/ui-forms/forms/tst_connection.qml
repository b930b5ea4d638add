import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import CommonUI
import FormsTestHooks
import TestSupport

// The remote-connection form and the login view: fields, placeholders, the connect button, and
// credentials that reach only the pending request.
TestCase {
    id: testCase

    name: "ConnectionAndLogin"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component {
        id: connectionComponent

        Pane {
            property alias form: connectionItem

            width: testCase.width
            height: testCase.height

            ConnectionItem {
                id: connectionItem

                anchors.left: parent.left
                anchors.right: parent.right
                vendorLogo: "qrc:/qt/qml/CommonUI/icons/wifi_black_24dp.svg"
            }
        }
    }

    Component {
        id: loginComponent

        Pane {
            property alias form: loginView

            width: testCase.width
            height: testCase.height

            LoginView {
                id: loginView

                anchors.left: parent.left
                anchors.right: parent.right
                vendorLogo: "qrc:/qt/qml/CommonUI/icons/person_black_24dp.svg"
            }
        }
    }

    function named(root, name) {
        const found = Find.byName(root, name)
        verify(found !== null, name)
        return found
    }

    // Types as the input method hands text over: each character inserted at the cursor. (Key events
    // would go to whichever window of the shared display is active.)
    function typeInto(field, text) {
        for (const ch of text)
            field.insert(field.cursorPosition, ch)
    }

    function cleanup() {
        AppMgr.authRequired = false
    }

    function test_connectionForm() {
        const pane = createTemporaryObject(connectionComponent, testCase)
        const form = pane.form
        const ip = named(form, "remoteIpField")
        const port = named(form, "remotePortField")
        const button = named(form, "connectButton")
        waitForRendering(pane)

        compare(ip.placeholderText, "Remote IP")
        compare(port.placeholderText, "Port")
        compare(ip.placeholderTextColor, Material.color(Material.Red))
        compare(port.placeholderTextColor, Material.color(Material.Red))
        compare(ip.inputMethodHints, Qt.ImhFormattedNumbersOnly)
        compare(port.inputMethodHints, Qt.ImhDigitsOnly)
        verify(Find.byText(form, "Connection") !== null)

        // No validator: whatever is typed stays.
        typeInto(ip, "host-1.example")
        typeInto(port, "81a")
        compare(form.remoteIP, "host-1.example")
        compare(form.remotePort, "81a")
        compare(ip.placeholderTextColor, ip.Material.foreground)
        compare(port.placeholderTextColor, port.Material.foreground)
        verify(TestHooks.saveScreenshot(pane, "connection") !== "")

        compare(button.text, "Connect")
        verify(button.visible)
        compare(form.connected, false)
        mouseClick(button)
        compare(form.connected, true)
        verify(!button.visible)
        compare(form.remoteIP, "host-1.example")
        compare(form.remotePort, "81a")
        form.connected = false
        verify(button.visible)

        form.headerBarVisible = false
        verify(Find.byText(form, "Connection").visible === false)
    }

    function test_loginHiddenWithoutRequest() {
        const pane = createTemporaryObject(loginComponent, testCase)
        compare(AppMgr.authRequired, false)
        verify(!pane.form.visible)
    }

    function test_loginFields() {
        AppMgr.authRequired = true
        const pane = createTemporaryObject(loginComponent, testCase)
        const form = pane.form
        verify(form.visible)
        const login = named(form, "loginField")
        const password = named(form, "passwordField")
        compare(login.text, "", "no built-in account name")
        compare(login.placeholderText, "Login")
        compare(password.text, "")
        compare(password.placeholderText, "Password")
        compare(password.echoMode, TextInput.Password)
        verify(password.inputMethodHints & Qt.ImhSensitiveData)
        verify(password.inputMethodHints & Qt.ImhNoPredictiveText)
        const notice = named(form, "noticeLabel")
        verify(notice.text.indexOf(String(new Date().getFullYear())) >= 0)
        verify(notice.text.indexOf(CoreApp.organizationName) >= 0)
        compare(named(form, "websiteButton").visible, AppMgr.organizationContact !== "")

        // Without a pending request a login changes nothing.
        typeInto(login, "operator")
        typeInto(password, "s3cr3t-pass")
        verify(password.displayText.indexOf("s3cr3t") < 0, "typed characters are masked")
        mouseClick(named(form, "loginButton"))
        compare(login.text, "operator")
        compare(password.text, "s3cr3t-pass")
        compare(AppMgr.authRequired, true)
        waitForRendering(pane)
        verify(TestHooks.saveScreenshot(pane, "login") !== "")
    }

    function test_websiteButtonFollowsContact() {
        AppMgr.authRequired = true
        const contact = AppMgr.organizationContact
        const pane = createTemporaryObject(loginComponent, testCase)
        const button = named(pane.form, "websiteButton")
        AppMgr.organizationContact = ""
        verify(!button.visible)
        AppMgr.organizationContact = "support@example.org"
        verify(button.visible)
        AppMgr.organizationContact = contact
    }

    // A real request to a local server that asks for a login: the form's credentials answer it
    // (sent again once given), the password is dropped from the form and from the log.
    function test_loginAnswersPendingRequest() {
        const pane = createTemporaryObject(loginComponent, testCase)
        const form = pane.form
        AppMgr.logs = ""
        verify(LoginHooks.requestAuthentication())
        tryCompare(AppMgr, "authRequired", true)
        tryCompare(LoginHooks, "answer", "error")
        tryVerify(() => form.visible)
        waitForRendering(pane)

        const password = named(form, "passwordField")
        typeInto(named(form, "loginField"), "stage")
        typeInto(password, "hunter2-Z")
        mouseClick(named(form, "loginButton"))
        compare(AppMgr.authRequired, false)
        verify(!form.visible)
        compare(password.text, "", "the password is dropped once the request is answered")

        tryCompare(LoginHooks, "answer", "ok")
        const saw = LoginHooks.serverSaw()
        compare(saw[saw.length - 1], "stage:hunter2-Z")
        verify(AppMgr.logs.indexOf("hunter2-Z") < 0, "the password is in no log")
    }
}
