import QtQuick
import QtQuick.Controls.Material
import QtTest
import CommonUI
import ShellTestHooks
import TestSupport

// The window shell with the real settings and managers: page index, stored geometry, theme, dialogs.
TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    readonly property var settings: AppSettings.baseSettings

    Component {
        id: shellComponent
        ShellFixture {}
    }

    function storeGeometry(x, y, width, height, visibility) {
        settings.windowX = x
        settings.windowY = y
        settings.windowWidth = width
        settings.windowHeight = height
        settings.windowVisibility = visibility
    }

    function openShell(properties) {
        const shell = createTemporaryObject(shellComponent, testCase, properties || {})
        verify(shell !== null)
        tryCompare(shell, "visible", true)
        waitForRendering(shell.contentItem)
        return shell
    }

    // The window's root item: pages, bars and popups as the window shows them.
    function rootItem(shell) {
        let item = shell.contentItem
        while (item.parent)
            item = item.parent
        return item
    }

    function child(parent, objectName) {
        const found = findChild(parent, objectName)
        verify(found !== null, objectName)
        return found
    }

    Component {
        id: aboutComponent
        AppInfo {}
    }

    function init() {
        UpdateMgr.updateAvailable = false
        settings.silenceUpdate = false
        settings.darkModeEnabled = true
        settings.displayBottomToolBarEnabled = true
        storeGeometry(40, 30, 800, 600, Window.Windowed)
    }

    function test_currentItemName_data() {
        return [
            { tag: "second row", rows: 7, index: 1, name: "Settings" },
            { tag: "last row", rows: 7, index: 6, name: "Logs" },
            { tag: "past the end", rows: 7, index: 7, name: "" },
            { tag: "below zero", rows: 7, index: -1, name: "" },
            { tag: "empty menu", rows: 0, index: 0, name: "" }
        ]
    }
    function test_currentItemName(data) {
        const shell = openShell({ filled: false })
        shell.fillMenu(data.rows)
        shell.currentIndex = data.index
        compare(shell.currentItemName, data.name)
    }

    function test_menuModelCountAndDefaultIndex() {
        const shell = openShell({ filled: false })
        compare(shell.menuModelCount, 0)
        compare(shell.currentIndex, -1)
        shell.fillMenu(3)
        compare(shell.menuModelCount, 3)
        compare(shell.currentIndex, 0)
        compare(shell.currentItemName, "Profile")
        shell.mainMenuModel.remove(0)
        compare(shell.menuModelCount, 2)
        compare(shell.currentItemName, "Settings")
        // A renamed row (a rebuilt menu in another language) renames the current page.
        shell.mainMenuModel.setProperty(0, "name", "Réglages")
        compare(shell.currentItemName, "Réglages")
        shell.mainMenuModel.clear()
        compare(shell.menuModelCount, 0)
        compare(shell.currentIndex, -1)
        compare(shell.currentItemName, "")
    }

    function test_formattedDate() {
        const shell = openShell()
        const two = n => (n < 10 ? "0" : "") + n
        const clock = t => two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds())
        const before = new Date()
        const text = shell.formattedDate(new Date(Date.UTC(2025, 1, 3, 12, 0, 0)))
        const after = new Date()
        compare(text.length, 14)
        compare(text.substring(0, 8), "20250203")
        verify([clock(before), clock(after)].indexOf(text.substring(8)) >= 0, text)
    }

    function test_storedGeometryApplied() {
        storeGeometry(120, 90, 640, 480, Window.Windowed)
        const shell = openShell()
        compare(shell.x, 120)
        compare(shell.y, 90)
        compare(shell.width, 640)
        compare(shell.height, 480)
        compare(shell.visibility, Window.Windowed)
    }

    function test_geometryWrittenBack() {
        const shell = openShell()
        shell.width = 700
        shell.height = 500
        shell.x = 60
        shell.y = 50
        tryCompare(settings, "windowWidth", 700)
        tryCompare(settings, "windowHeight", 500)
        tryCompare(settings, "windowX", 60)
        tryCompare(settings, "windowY", 50)
    }

    // Leaving maximized gives half the desktop with its corner at a quarter of it.
    function test_unmaximizeGivesHalfTheDesktop() {
        storeGeometry(0, 0, 0, 0, Window.Maximized)
        const shell = openShell()
        compare(shell.visibility, Window.Maximized)
        shell.visibility = Window.Windowed
        const width = Math.floor(Screen.desktopAvailableWidth / 2)
        const height = Math.floor(Screen.desktopAvailableHeight / 2)
        tryCompare(shell, "width", width)
        tryCompare(shell, "height", height)
        tryCompare(shell, "x", Math.floor(width / 2))
        tryCompare(shell, "y", Math.floor(height / 2))
        compare(settings.windowVisibility, Window.Windowed)
    }

    // The system's window controls leave full screen for a plain window; the shell maximizes it,
    // as the header's button does. Leaving it for maximized stays maximized.
    function test_leavingFullScreenGivesMaximized_data() {
        return [
            { tag: "to windowed", to: Window.Windowed },
            { tag: "to maximized", to: Window.Maximized }
        ]
    }
    function test_leavingFullScreenGivesMaximized(data) {
        storeGeometry(40, 30, 800, 600, Window.FullScreen)
        const shell = openShell()
        compare(shell.visibility, Window.FullScreen)
        shell.visibility = data.to
        tryCompare(shell, "visibility", Window.Maximized)
        compare(settings.windowVisibility, Window.Maximized)
    }

    function test_minimizingKeepsStoredVisibility() {
        storeGeometry(40, 30, 800, 600, Window.FullScreen)
        const shell = openShell()
        compare(settings.windowVisibility, Window.FullScreen)
        shell.visibility = Window.Minimized
        shell.visibility = Window.Hidden
        compare(settings.windowVisibility, Window.FullScreen)
    }

    // A stored window that would not be seen opens visible on a screen.
    function test_unseenWindowOpensOnAScreen_data() {
        return [
            { tag: "off to the right", x: 20000, y: 100, width: 640, height: 480, visibility: Window.Windowed },
            { tag: "above and left", x: -5000, y: -3000, width: 640, height: 480, visibility: Window.Windowed },
            { tag: "no size", x: 100, y: 100, width: 0, height: 0, visibility: Window.Windowed }
        ]
    }
    function test_unseenWindowOpensOnAScreen(data) {
        storeGeometry(data.x, data.y, data.width, data.height, data.visibility)
        const shell = openShell()
        verify(shell.visible)
        verify(shell.visibility !== Window.Minimized && shell.visibility !== Window.Hidden,
               "visibility " + shell.visibility)
        verify(shell.width > 0 && shell.height > 0)
        const screen = shell.screen
        verify(shell.x + shell.width > screen.virtualX && shell.x < screen.virtualX + screen.width,
               "x " + shell.x)
        verify(shell.y + shell.height > screen.virtualY && shell.y < screen.virtualY + screen.height,
               "y " + shell.y)
    }

    function test_themeFollowsTheSetting() {
        const shell = openShell()
        const dialog = child(shell, "infoDialog")
        const text = child(shell, "infoText")
        AppMgr.showMessage("theme")
        tryCompare(dialog, "opened", true)
        compare(shell.theme, Material.Dark)
        const darkText = shell.foreground.toString()
        compare(text.color, darkText)

        settings.darkModeEnabled = false
        compare(shell.theme, Material.Light)
        verify(!Qt.colorEqual(shell.foreground, darkText))
        compare(text.color, shell.foreground)
        child(shell, "infoOkButton").clicked()
        tryCompare(dialog, "visible", false)
    }

    function test_toolBarFollowsTheSetting() {
        const shell = openShell()
        verify(shell.footer.visible)
        settings.displayBottomToolBarEnabled = false
        verify(!shell.footer.visible)
    }

    // Every message reaches the one dialog; the later text shows.
    function test_informationDialog() {
        const shell = openShell()
        const dialog = child(shell, "infoDialog")
        AppMgr.showMessage("First message")
        AcqMgr.showMessage("Second message")
        tryCompare(dialog, "opened", true)
        compare(child(shell, "infoText").text, "Second message")
        TestHooks.saveScreenshot(rootItem(shell), "information-dark-landscape")

        // Escape and a click outside leave it open; one "Ok" closes it.
        keyClick(Qt.Key_Escape)
        mouseClick(shell.contentItem, 5, 5)
        verify(dialog.visible)
        mouseClick(child(shell, "infoOkButton"))
        tryCompare(dialog, "visible", false)

        UpdateMgr.showMessage("Third message")
        tryCompare(dialog, "opened", true)
        compare(child(shell, "infoText").text, "Third message")
        child(shell, "infoOkButton").clicked()
        tryCompare(dialog, "visible", false)
    }

    function test_updateDialog() {
        const shell = openShell()
        const dialog = child(shell, "updateDialog")
        const silence = child(shell, "silenceUpdateBox")
        const bar = child(shell, "downloadProgressBar")
        UpdateMgr.updateMessage = "An update is available for the following products :\n - zelmora : 2.1.0 ( 12,00 MB )\n"
        UpdateMgr.updateAvailable = true
        tryCompare(dialog, "opened", true)
        compare(child(shell, "updateLabel").text, UpdateMgr.updateMessage)
        TestHooks.saveScreenshot(rootItem(shell), "update-dark-landscape")

        // A second report while it is open updates the one dialog.
        UpdateMgr.updateMessage = "second report"
        UpdateMgr.updateAvailable = true
        verify(dialog.visible)
        compare(child(shell, "updateLabel").text, "second report")

        // A report of no update leaves the dialog as it is.
        UpdateMgr.updateAvailable = false
        verify(dialog.visible)

        const stored = settings.silenceUpdate
        mouseClick(silence)
        compare(settings.silenceUpdate, !stored)
        mouseClick(silence)
        compare(settings.silenceUpdate, stored)

        // Download progress swaps the choices for the bar and "Cancel"; the end closes the dialog.
        verify(!bar.visible)
        UpdateMgr.downloadProgressChanged(40)
        verify(bar.visible)
        verify(child(shell, "updateCancelButton").visible)
        verify(!child(shell, "updateYesButton").visible)
        verify(!child(shell, "updateNoButton").visible)
        verify(!silence.visible)
        UpdateMgr.downloadProgressDone()
        tryCompare(dialog, "visible", false)
        compare(bar.value, 0)

        // "Yes" leaves the dialog open (updates are off in tests); "No" closes it.
        UpdateMgr.updateAvailable = true
        tryCompare(dialog, "opened", true)
        mouseClick(child(shell, "updateYesButton"))
        verify(dialog.visible)
        mouseClick(child(shell, "updateNoButton"))
        tryCompare(dialog, "visible", false)
    }

    // The stand-in updater's answer to one run, started by p_start, has been handled.
    function answerUpdater(start) {
        const runs = UpdaterHooks.updaterRuns
        start()
        tryCompare(UpdaterHooks, "updaterRuns", runs + 1, 10000)
        tryCompare(UpdateMgr, "updateAvailable", true)
    }

    // With "Do not warn me again" ticked, the manager's own checks no longer open the dialog; a check
    // asked for from the About panel still does.
    function test_silencedUpdates() {
        const shell = openShell()
        const dialog = child(shell, "updateDialog")
        verify(UpdaterHooks.offerUpdate("9.9.9"))
        UpdateMgr.updateEnabled = true
        try {
            // Ticked in the dialog of a first report.
            answerUpdater(() => UpdaterHooks.runScheduledCheck())
            tryCompare(dialog, "opened", true)
            mouseClick(child(shell, "silenceUpdateBox"))
            compare(settings.silenceUpdate, true)
            mouseClick(child(shell, "updateNoButton"))
            tryCompare(dialog, "visible", false)

            // The hourly check finds the update again: no dialog over the levels.
            answerUpdater(() => UpdaterHooks.runScheduledCheck())
            verify(!dialog.visible)

            // Asked for from the About panel: answered.
            UpdateMgr.updateAvailable = false
            const about = createTemporaryObject(aboutComponent, shell.contentItem)
            const button = child(about, "updateButton")
            tryCompare(button, "enabled", true)
            waitForRendering(shell.contentItem)
            answerUpdater(() => mouseClick(button))
            tryCompare(dialog, "opened", true)
            compare(child(shell, "updateLabel").text, UpdateMgr.updateMessage)
            verify(UpdateMgr.updateMessage.indexOf("9.9.9") >= 0, UpdateMgr.updateMessage)
            mouseClick(child(shell, "updateNoButton"))
            tryCompare(dialog, "visible", false)
        } finally {
            UpdateMgr.updateEnabled = false
        }
    }

    function test_pictures_data() {
        return [
            { tag: "dark landscape", dark: true, width: 900, height: 600 },
            { tag: "light landscape", dark: false, width: 900, height: 600 },
            { tag: "dark portrait", dark: true, width: 480, height: 800 },
            { tag: "light portrait", dark: false, width: 480, height: 800 }
        ]
    }
    function test_pictures(data) {
        settings.darkModeEnabled = data.dark
        storeGeometry(40, 30, data.width, data.height, Window.Windowed)
        const shell = openShell({ currentIndex: 3 })
        const name = (data.dark ? "dark-" : "light-") + (data.width > data.height ? "landscape" : "portrait")
        verify(TestHooks.saveScreenshot(rootItem(shell), "window-" + name) !== "")

        shell.footer.requestOpenMenu()
        const drawer = child(shell.footer, "menuPanel")
        tryCompare(drawer, "position", 1)
        verify(TestHooks.saveScreenshot(rootItem(shell), "drawer-" + name) !== "")
        drawer.close()
        tryCompare(drawer, "visible", false)

        AppMgr.showMessage("A message for the sound staff, long enough to need more than one line in the dialog.")
        const dialog = child(shell, "infoDialog")
        tryCompare(dialog, "opened", true)
        verify(TestHooks.saveScreenshot(rootItem(shell), "information-" + name) !== "")
        child(shell, "infoOkButton").clicked()
        tryCompare(dialog, "visible", false)
    }
}
