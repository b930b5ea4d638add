import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import zelmora
import TestSupport

// The settings page on the real settings: audience and maxima, the "-" and "+" buttons, the port
// field, the check boxes, the reset with its restart, and how the page looks.
TestCase {
    id: testCase

    name: "SettingsPage"
    when: windowShown
    // A TestCase is invisible by default; what it holds must show and take the mouse.
    visible: true
    width: 1280
    height: 800

    property SettingsPage page



    Component {
        id: pageComponent

        Pane {
            property alias page: settingsPage

            width: testCase.width
            height: testCase.height
            padding: 0

            SettingsPage {
                id: settingsPage

                anchors.fill: parent
            }
        }
    }

    function createPage() {
        const pane = createTemporaryObject(pageComponent, testCase)
        verify(pane !== null)
        page = pane.page
        // The flow places its sections when it is polished: clicks need them in place.
        waitForRendering(pane)
        return pane
    }

    function item(text) {
        const found = Find.byText(page, text)
        verify(found !== null, text)
        return found
    }

    // The slider of a row: the range slider just after its "-" button.
    function slider(row) {
        const from = row === "dBA" ? AppSettings.maxdBA : AppSettings.maxdBC
        const sliders = []
        Find.find(page, i => { if (i.first !== undefined && i.second !== undefined && i.from === 70) sliders.push(i); return false })
        compare(sliders.length, 2)
        return sliders[row === "dBA" ? 0 : 1]
    }

    // The "-" and "+" buttons of a row, in the order of the page.
    function rowButtons(row, text) {
        const buttons = []
        Find.find(page, i => { if (i.text === text && i.radius !== undefined && i.flat !== undefined) buttons.push(i); return false })
        compare(buttons.length, 2)
        return buttons[row === "dBA" ? 0 : 1]
    }

    function compareSlider(row, low, high) {
        const s = slider(row)
        compare(s.first.value, low, row + " lower value")
        compare(s.second.value, high, row + " upper value")
    }

    function init() {
        // The previous test's page is deleted later; it must not cover this one.
        wait(0)
        AppSettings.adultModeEnabled = true
        AppSettings.maxdBA = 102
        AppSettings.maxdBC = 118
    }

    function test_audience() {
        createPage()
        compareSlider("dBA", 99, 102)
        compareSlider("dBC", 115, 118)
        verify(!rowButtons("dBA", "+").enabled)

        mouseClick(item("Child"))
        compare(AppSettings.adultModeEnabled, false)
        compare(AppSettings.maxdBA, 94)
        compare(AppSettings.maxdBC, 104)
        compareSlider("dBA", 91, 94)
        compareSlider("dBC", 101, 104)
        verify(!rowButtons("dBA", "+").enabled)
        verify(!rowButtons("dBC", "+").enabled)

        // Back to adults: the maxima the settings object gives that audience, on the sliders,
        // with "+" enabled below the regulatory maxima.
        mouseClick(item("Adult"))
        compare(AppSettings.adultModeEnabled, true)
        compare(AppSettings.regMaxdBA, 102)
        compare(AppSettings.regMaxdBC, 118)
        verify(AppSettings.maxdBA >= 94 && AppSettings.maxdBA <= 102)
        compareSlider("dBA", AppSettings.maxdBA - 3, AppSettings.maxdBA)
        compareSlider("dBC", AppSettings.maxdBC - 3, AppSettings.maxdBC)
        compare(rowButtons("dBA", "+").enabled, AppSettings.maxdBA < 102)
        compare(rowButtons("dBC", "+").enabled, AppSettings.maxdBC < 118)
    }

    // Adult maxima below the regulatory ones: child lowers them, adult brings "+" back.
    function test_audienceEnablesIncrease() {
        AppSettings.maxdBA = 100
        AppSettings.maxdBC = 110
        createPage()
        mouseClick(item("Child"))
        compareSlider("dBA", 91, 94)
        verify(!rowButtons("dBA", "+").enabled)
        verify(!rowButtons("dBC", "+").enabled)
        mouseClick(item("Adult"))
        verify(AppSettings.maxdBA < 102 && AppSettings.maxdBC < 118)
        compareSlider("dBA", AppSettings.maxdBA - 3, AppSettings.maxdBA)
        verify(rowButtons("dBA", "+").enabled)
        verify(rowButtons("dBC", "+").enabled)
        mouseClick(rowButtons("dBA", "+"))
        compareSlider("dBA", AppSettings.maxdBA - 3, AppSettings.maxdBA)
    }

    function test_increaseStopsAtRegulatoryMaximum_data() {
        return [
            { tag: "dBA", row: "dBA", start: 101, top: 102 },
            { tag: "dBC", row: "dBC", start: 117, top: 118 },
        ]
    }
    function test_increaseStopsAtRegulatoryMaximum(data) {
        if (data.row === "dBA")
            AppSettings.maxdBA = data.start
        else
            AppSettings.maxdBC = data.start
        createPage()
        const plus = rowButtons(data.row, "+")
        verify(plus.enabled)
        mouseClick(plus)
        compare(data.row === "dBA" ? AppSettings.maxdBA : AppSettings.maxdBC, data.top)
        compareSlider(data.row, data.top - 3, data.top)
        verify(!plus.enabled)
        mouseClick(plus)
        compare(data.row === "dBA" ? AppSettings.maxdBA : AppSettings.maxdBC, data.top)
    }

    // The floor is the slider's lower end plus 3: the stored maximum stays on the slider.
    function test_decreaseStopsAtFloor_data() {
        return [
            { tag: "dBA", row: "dBA" },
            { tag: "dBC", row: "dBC" },
        ]
    }
    function test_decreaseStopsAtFloor(data) {
        const maximum = () => data.row === "dBA" ? AppSettings.maxdBA : AppSettings.maxdBC
        if (data.row === "dBA")
            AppSettings.maxdBA = 75
        else
            AppSettings.maxdBC = 75
        createPage()
        const minus = rowButtons(data.row, "-")
        mouseClick(minus)
        compare(maximum(), 74)
        compareSlider(data.row, 71, 74)
        mouseClick(minus)
        compare(maximum(), 73)
        compareSlider(data.row, 70, 73)
        verify(!minus.enabled)
        mouseClick(minus)
        compare(maximum(), 73)
        compareSlider(data.row, 70, 73)
        verify(rowButtons(data.row, "+").enabled)
    }

    function test_port_data() {
        return [
            { tag: "65535", typed: "65535", stored: 65535, shown: "65535", switchesOff: true },
            { tag: "1", typed: "1", stored: 1, shown: "1", switchesOff: true },
            { tag: "0", typed: "0", stored: 47613, shown: "47613", switchesOff: false },
            { tag: "65536", typed: "65536", stored: 47613, shown: "47613", switchesOff: false },
            { tag: "empty", typed: "", stored: 47613, shown: "47613", switchesOff: false },
        ]
    }
    function test_port(data) {
        AppSettings.baseSettings.remoteModePort = 47613
        AppSettings.baseSettings.remoteModeEnabled = true
        createPage()
        const field = Find.find(page, i => i.placeholderText === "Port")
        const remote = item("Remote Mode")
        compare(field.text, "47613")
        verify(remote.checked)

        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const digit of data.typed)
            keyClick(digit)
        keyClick(Qt.Key_Return)
        remote.forceActiveFocus()
        compare(AppSettings.baseSettings.remoteModePort, data.stored)
        compare(field.text, data.shown)
        compare(remote.checked, !data.switchesOff)
        compare(AppSettings.baseSettings.remoteModeEnabled, !data.switchesOff)
        AppSettings.baseSettings.remoteModeEnabled = false
    }

    function test_checkBoxesWriteOncePerToggle_data() {
        const base = AppSettings.baseSettings
        return [
            { tag: "invert", text: "Invert LA/LCeqs", target: AppSettings, property: "invertDBValues" },
            { tag: "fast levels", text: "Corrected LA/LCeqs (1s)", target: AppSettings, property: "displayFastLALCeq" },
            { tag: "spectrums", text: "Corrected Spectrum Values (1s)", target: AppSettings, property: "displaySpectrums" },
            { tag: "menu button", text: "Menu Button", target: base, property: "displayMenuEnabled" },
            { tag: "menu toolbar", text: "Menu Toolbar", target: base, property: "displayBottomToolBarEnabled" },
            { tag: "run at startup", text: "Launch software at os startup", target: base, property: "runAtStartup" },
        ]
    }
    function test_checkBoxesWriteOncePerToggle(data) {
        createPage()
        const box = item(data.text)
        verify(box.visible)
        const before = data.target[data.property]
        compare(box.checked, before)
        const spy = Spy.on(testCase, data.target, data.property + "Changed")
        mouseClick(box)
        compare(spy.count, 1)
        compare(data.target[data.property], !before)
        mouseClick(box)
        compare(spy.count, 2)
        compare(data.target[data.property], before)
    }

    // A page that goes writes nothing: the groups uncheck their checked button as they go.
    function test_pageGoesWithoutWriting() {
        AppSettings.concertModeEnabled = true
        AppSettings.invertDBValues = true
        AppSettings.baseSettings.remoteBackupEnabled = true
        createPage().destroy()
        tryCompare(testCase, "page", null)
        compare(AppSettings.concertModeEnabled, true)
        compare(AppSettings.adultModeEnabled, true)
        compare(AppSettings.invertDBValues, true)
        compare(AppSettings.baseSettings.remoteBackupEnabled, true)
        AppSettings.invertDBValues = false
        AppSettings.baseSettings.remoteBackupEnabled = false
    }

    function test_recordModeButtons() {
        AppSettings.concertModeEnabled = true
        createPage()
        verify(item("Concert").checked)
        verify(!item("Automatic").checked)
        mouseClick(item("Automatic"))
        compare(AppSettings.concertModeEnabled, false)
        verify(!item("Concert").checked)
        mouseClick(item("Concert"))
        compare(AppSettings.concertModeEnabled, true)
    }

    function test_reset() {
        AppSettings.baseSettings.locale = "en_EN"
        const window = createPage().Window.window
        const restarts = TestHooks.restarts
        const dialogText = "Are you sure you want to reset settings ? Application will be restarted"

        mouseClick(item("Reset Settings"))
        let no = Find.byText(window.contentItem, "No")
        tryVerify(() => no !== null && no.visible && no.width > 0)
        verify(Find.byText(window.contentItem, dialogText) !== null)
        waitForRendering(window.contentItem)
        verify(TestHooks.saveScreenshot(window.contentItem, "reset-dialog") !== "")
        mouseClick(no)
        tryVerify(() => !no.visible)
        compare(AppSettings.baseSettings.locale, "en_EN")
        compare(TestHooks.restarts, restarts)

        mouseClick(item("Reset Settings"))
        const yes = Find.byText(window.contentItem, "Yes")
        tryVerify(() => yes.visible && yes.width > 0)
        mouseClick(yes)
        compare(TestHooks.restarts, restarts + 1)
        compare(AppSettings.baseSettings.locale, "", "the settings file is emptied")
        // The next start writes the defaults again; so does this run for the tests that follow.
        AppSettings.baseSettings.init()
        compare(AppSettings.baseSettings.locale, "fr_FR")
    }

    function test_screenshots_data() {
        return [
            { tag: "landscape dark", width: 1280, height: 800, dark: true },
            { tag: "landscape light", width: 1280, height: 800, dark: false },
            { tag: "portrait dark", width: 600, height: 1000, dark: true },
            { tag: "portrait light", width: 600, height: 1000, dark: false },
        ]
    }
    function test_screenshots(data) {
        const window = testCase.Window.window
        window.width = data.width
        window.height = data.height
        testCase.width = data.width
        testCase.height = data.height
        const pane = createPage()
        pane.Material.theme = data.dark ? Material.Dark : Material.Light
        waitForRendering(pane)
        verify(TestHooks.saveScreenshot(pane, "settings-" + data.tag.replace(" ", "-")) !== "")
        // Portrait: the sections one below the other, each as wide as the page.
        const recordMode = item("Record Mode").parent
        if (data.width < data.height)
            verify(recordMode.width > 0.9 * page.width)
        else
            verify(recordMode.width < 0.5 * page.width)
        window.width = 1280
        window.height = 800
        testCase.width = 1280
        testCase.height = 800
    }
}
