import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import CommonUI
import TestSupport

// The about panel with the real update manager and application manager: version, update button and
// contact buttons; the addresses handed to the platform are caught by the test hooks.
TestCase {
    id: testCase
    name: "AboutPanel"
    when: windowShown

    readonly property string contact: AppMgr.organizationContact

    Component {
        id: windowComponent
        ApplicationWindow {
            property alias about: aboutView
            width: 800
            height: 600
            visible: true
            Material.theme: AppSettings.baseSettings.darkModeEnabled ? Material.Dark : Material.Light
            AboutView {
                id: aboutView
                anchors.fill: parent
                vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
            }
        }
    }

    function openPanel(): var {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window !== null)
        waitForRendering(window.contentItem)
        return window
    }

    function child(parent: var, name: string): var {
        const found = findChild(parent, name)
        verify(found !== null, name)
        return found
    }

    function logTail(since: int): string {
        return AppMgr.logs.substring(since)
    }

    function init() {
        TestHooks.clearOpenedUrls()
        AppMgr.organizationContact = contact
        UpdateMgr.updateAvailable = false
        UpdateMgr.updateEnabled = false
    }
    function cleanup() {
        AppMgr.organizationContact = contact
        UpdateMgr.updateAvailable = false
        UpdateMgr.updateEnabled = false
    }

    function test_versionAndLogo() {
        const window = openPanel()
        compare(child(window, "versionField").text, "2.0.1")
        compare(child(window, "versionField").readOnly, true)
        // Its label is not cut short.
        tryVerify(() => child(window, "versionField").width >= child(window, "versionField").implicitWidth)
        const logo = child(window, "appLogo")
        compare(logo.height, window.height / 8)
        compare(logo.sourceSize.height, window.height / 8)
        // Centred in the page.
        const info = child(window, "appInfo")
        fuzzyCompare(info.x + info.width / 2, window.about.width / 2, 1)
        fuzzyCompare(info.y + info.height / 2, window.about.height / 2, 1)
        for (const dark of [true, false]) {
            AppSettings.baseSettings.darkModeEnabled = dark
            waitForRendering(window.contentItem)
            verify(TestHooks.saveWindow(window, dark ? "about-dark" : "about-light") !== "")
        }
        AppSettings.baseSettings.darkModeEnabled = true
    }

    SignalSpy {
        id: messageSpy
        target: UpdateMgr
        signalName: "messageChanged"
    }
    SignalSpy {
        id: answerSpy
        target: UpdateMgr
        signalName: "updateAvailableChanged"
    }

    // Icon and tool tip follow the availability, enabled or not. A click checks or starts the
    // updater; with no updater here both fail: a check that fails tells the user nothing, an
    // update (always the user's request) tells why.
    function test_updateButton_data() {
        return [
            { tag: "disabled, nothing found", enabled: false, available: false,
              icon: "sync_black_24dp.svg", tip: "Check Updates", runs: false, message: false },
            { tag: "disabled, update found", enabled: false, available: true,
              icon: "security_update_black_24dp.svg", tip: "Update", runs: false, message: false },
            { tag: "check", enabled: true, available: false,
              icon: "sync_black_24dp.svg", tip: "Check Updates", runs: true, message: false },
            { tag: "update", enabled: true, available: true,
              icon: "security_update_black_24dp.svg", tip: "Update", runs: true, message: true }
        ]
    }
    function test_updateButton(data) {
        const window = openPanel()
        const button = child(window, "updateButton")
        UpdateMgr.updateEnabled = data.enabled
        UpdateMgr.updateAvailable = data.available
        compare(button.enabled, data.enabled)
        compare(String(button.icon.source), "qrc:/qt/qml/CommonUI/icons/" + data.icon)
        compare(button.ToolTip.text, data.tip)

        // No run of an earlier test (the check at start) is still to answer.
        tryVerify(() => !TestHooks.updaterRunning(), 10000, "an earlier run of the updater has ended")
        messageSpy.clear()
        answerSpy.clear()
        if (data.enabled) {
            mouseClick(button)
        } else {
            // A disabled button takes no click; the call itself must do nothing either.
            button.clicked()
        }
        if (data.runs) {
            // The failed run ends with "no update available".
            answerSpy.wait(10000)
            compare(UpdateMgr.updateAvailable, false)
        } else {
            // A run either fails at once, answering before the call returns, or leaves the updater
            // starting until the event loop hears of its end.
            compare(answerSpy.count, 0)
            verify(!TestHooks.updaterRunning(), "no updater was started")
        }
        compare(messageSpy.count, data.message ? 1 : 0)
    }

    function test_hoverShowsToolTip() {
        const window = openPanel()
        const button = child(window, "updateButton")
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button.ToolTip.toolTip, "visible", true)
        // Hidden again after a second even with the pointer still on it.
        tryCompare(button.ToolTip.toolTip, "visible", false, 5000)
        mouseMove(window.contentItem, 1, 1)
    }

    function test_contactButtons_data() {
        return [
            { tag: "with a contact", contact: "support@quov.fr", email: true },
            { tag: "without a contact", contact: "", email: false }
        ]
    }
    function test_contactButtons(data) {
        AppMgr.organizationContact = data.contact
        const window = openPanel()
        const email = child(window, "emailButton")
        const website = child(window, "websiteButton")
        compare(email.visible, data.email)
        compare(website.visible, true)
        compare(website.text, "Visit website")
        waitForRendering(window.contentItem)
        // Beside the e-mail button, or in its place at the start of the row.
        if (data.email)
            verify(website.x >= email.x + email.width, website.x + " after " + email.x + " + " + email.width)
        else
            compare(website.x, 0)
        // Neither text is cut short.
        verify(website.width >= website.implicitWidth)
        verify(!email.visible || email.width >= email.implicitWidth)

        mouseClick(website)
        tryCompare(TestHooks, "openedUrls", ["http://" + CoreApp.organizationDomain])
        if (data.email) {
            compare(email.text, "Send an email")
            mouseClick(email)
            tryCompare(TestHooks, "openedUrls",
                       ["http://" + CoreApp.organizationDomain, "mailto:" + data.contact + "?Subject=Contact"])
        }
        waitForRendering(window.contentItem)
        verify(TestHooks.saveWindow(window, "about-" + (data.email ? "contact" : "no-contact")) !== "")
    }
}
