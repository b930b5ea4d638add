import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.VirtualKeyboard.Settings
import QtTest
import CommonUI
import TestSupport

// The developer view on the real settings (layout choices, backup choice, reset with restart), the
// debug outline and the on-screen keyboard's locales.
TestCase {
    id: testCase

    name: "Developer"
    when: windowShown
    visible: true
    width: 900
    height: 1100

    Component {
        id: viewComponent

        Pane {
            property alias view: testView

            width: testCase.width
            height: testCase.height
            padding: 0

            TestView {
                id: testView

                anchors.fill: parent
            }
        }
    }

    Component {
        id: outlinedComponent

        Rectangle {
            property alias outline: outline
            property alias other: other

            width: 120
            height: 80
            color: "grey"

            Rectangle {
                id: other

                anchors.fill: parent
                anchors.margins: 10
                color: "black"
                z: 5
            }
            DebugRectangle {
                id: outline
            }
        }
    }

    Component {
        id: keyboardComponent

        VirtualKeyboard {}
    }

    function item(root, text) {
        const found = Find.byText(root, text)
        verify(found !== null, text)
        return found
    }

    function cleanup() {
        AppSettings.baseSettings.init()
    }

    function test_layoutChoicesTakeStoredValueOnceAndWrite() {
        AppSettings.baseSettings.displayMenuEnabled = false
        AppSettings.baseSettings.displayBottomToolBarEnabled = true
        const pane = createTemporaryObject(viewComponent, testCase)
        const menuButton = item(pane, "Menu Button")
        const menuToolbar = item(pane, "Menu Toolbar")
        compare(menuButton.checked, false)
        compare(menuToolbar.checked, true)

        // A change made elsewhere does not reach the boxes...
        AppSettings.baseSettings.displayMenuEnabled = true
        compare(menuButton.checked, false)
        // ...a click writes the setting.
        waitForRendering(pane)
        mouseClick(menuToolbar)
        compare(AppSettings.baseSettings.displayBottomToolBarEnabled, false)
        mouseClick(menuButton)
        compare(AppSettings.baseSettings.displayMenuEnabled, true)
        verify(item(pane, "Launch software at os startup").visible, "shown in the desktop program")
    }

    function test_backupChoice_data() {
        return [
            { tag: "stored local", remote: false, checked: "Local", click: "Remote" },
            { tag: "stored remote", remote: true, checked: "Remote", click: "Local" },
        ]
    }
    function test_backupChoice(data) {
        AppSettings.baseSettings.remoteBackupEnabled = data.remote
        const pane = createTemporaryObject(viewComponent, testCase)
        verify(item(pane, data.checked).checked)
        verify(!item(pane, data.click).checked)
        compare(AppSettings.baseSettings.remoteBackupEnabled, data.remote, "creating the view writes nothing new")
        waitForRendering(pane)
        mouseClick(item(pane, data.click))
        compare(AppSettings.baseSettings.remoteBackupEnabled, !data.remote)
        AppSettings.baseSettings.remoteBackupEnabled = false
    }

    function test_reset_data() {
        return [
            { tag: "settings only", clearData: false },
            { tag: "settings and data", clearData: true },
        ]
    }
    function test_reset(data) {
        const dataFolder = AppSettings.baseSettings.logsFolder.replace(/\/logs$/, "")
        verify(dataFolder.endsWith("/" + Qt.application.name), dataFolder)
        verify(TestHooks.writeFile(dataFolder + "/marker"))
        AppSettings.baseSettings.displayMenuEnabled = false
        const restarts = TestHooks.restarts

        const pane = createTemporaryObject(viewComponent, testCase)
        const window = pane.Window.window
        waitForRendering(pane)
        const resetButton = item(pane, "Reset Settings")
        // The button sits at the foot of the scrolled grid.
        resetButton.clicked()
        const clearBox = item(window.contentItem, "Also Clear Data")
        const yes = item(window.contentItem, "Yes")
        tryVerify(() => yes.visible && yes.width > 0)
        verify(Find.byText(window.contentItem, "Are you sure you want to reset settings ? Application will be restarted") !== null)
        if (data.clearData)
            mouseClick(clearBox)
        compare(clearBox.checked, data.clearData)
        waitForRendering(window.contentItem)
        verify(TestHooks.saveScreenshot(window.contentItem, "reset-dialog") !== "")
        compare(TestHooks.restarts, restarts)
        mouseClick(yes)

        compare(TestHooks.restarts, restarts + 1)
        compare(AppSettings.baseSettings.locale, "", "the settings file is emptied")
        compare(TestHooks.exists(dataFolder + "/marker"), !data.clearData)
    }

    function test_resetRefused() {
        AppSettings.baseSettings.locale = "en_EN"
        const restarts = TestHooks.restarts
        const pane = createTemporaryObject(viewComponent, testCase)
        const window = pane.Window.window
        item(pane, "Reset Settings").clicked()
        const no = item(window.contentItem, "No")
        tryVerify(() => no.visible && no.width > 0)
        waitForRendering(window.contentItem)
        mouseClick(no)
        tryVerify(() => !no.visible)
        compare(AppSettings.baseSettings.locale, "en_EN")
        compare(TestHooks.restarts, restarts)
    }

    function test_screenshots_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ]
    }
    function test_screenshots(data) {
        AppSettings.baseSettings.darkModeEnabled = data.dark
        const pane = createTemporaryObject(viewComponent, testCase)
        pane.Material.theme = data.dark ? Material.Dark : Material.Light
        waitForRendering(pane)
        verify(TestHooks.saveScreenshot(pane, "testview-" + data.tag) !== "")
        // The view takes the theme asked for and no text is cut short.
        compare(pane.view.Material.theme, data.dark ? Material.Dark : Material.Light)
        const cut = Shown.cutTexts(pane)
        verify(cut.length === 0, cut.join("; "))
    }

    function test_debugOutline() {
        const root = createTemporaryObject(outlinedComponent, testCase)
        const outline = root.outline
        compare(outline.x, 0)
        compare(outline.y, 0)
        compare(outline.width, root.width)
        compare(outline.height, root.height)
        compare(outline.border.width, 1)
        compare(outline.border.color, Qt.color("yellow"))
        compare(outline.color, Qt.color("transparent"))
        verify(outline.z > root.other.z)
        waitForRendering(root)
        verify(TestHooks.saveScreenshot(root, "debug-outline") !== "")
        const image = grabImage(root)
        compare(image.pixel(0, 40), Qt.color("yellow"), "the outline's left edge")
        compare(image.pixel(60, 40), Qt.color("black"), "inside the outline")

        outline.customColor = "red"
        outline.customThickness = 3
        compare(outline.border.color, Qt.color("red"))
        compare(outline.border.width, 3)
    }

    function test_keyboardLocales() {
        AppMgr.locale = Qt.locale("fr_FR")
        compare(AppMgr.currentLocale(), "fr_FR")
        const keyboard = createTemporaryObject(keyboardComponent, testCase)
        verify(keyboard !== null)
        compare(VirtualKeyboardSettings.fullScreenMode, true)
        compare(VirtualKeyboardSettings.activeLocales, ["fr_FR", "en_US"])
        compare(VirtualKeyboardSettings.locale, "fr_FR")

        // Taken once: a later change of language does not reach the keyboard.
        AppMgr.locale = Qt.locale("en_GB")
        compare(VirtualKeyboardSettings.activeLocales, ["fr_FR", "en_US"])
        compare(VirtualKeyboardSettings.locale, "fr_FR")
    }
}
