import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import TestSupport

// The bottom tool bar and the menu drawer inside the shell: the page index chain, texts by
// orientation and the theme switch.
TestCase {
    id: testCase
    name: "ToolBarAndDrawer"
    when: windowShown

    readonly property var settings: AppSettings.baseSettings

    Component {
        id: shellComponent
        ShellFixture {}
    }

    function openShell(width, height, properties) {
        settings.windowX = 40
        settings.windowY = 30
        settings.windowWidth = width
        settings.windowHeight = height
        settings.windowVisibility = Window.Windowed
        const shell = createTemporaryObject(shellComponent, testCase, properties || {})
        verify(shell !== null)
        tryCompare(shell, "visible", true)
        compare(shell.width, width)
        compare(shell.height, height)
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

    function drawerOf(shell) {
        return child(shell.footer, "menuPanel")
    }

    function openDrawer(shell) {
        const drawer = drawerOf(shell)
        shell.footer.requestOpenMenu()
        tryCompare(drawer, "position", 1)
        return drawer
    }

    function init() {
        settings.darkModeEnabled = true
        settings.displayBottomToolBarEnabled = true
    }

    // The window's plain value starts all three; the drawer's own default does not win.
    function test_indexChainStartsAtTheWindow() {
        const shell = openShell(800, 600, { currentIndex: 3 })
        compare(shell.currentIndex, 3)
        compare(shell.footer.currentIndex, 3)
        compare(drawerOf(shell).currentIndex, 3)
    }

    function test_indexChainBothWays() {
        const shell = openShell(800, 600)
        const drawer = drawerOf(shell)
        compare(shell.currentIndex, 0)
        compare(drawer.currentIndex, 0)

        shell.currentIndex = 5
        compare(shell.footer.currentIndex, 5)
        compare(drawer.currentIndex, 5)

        mouseClick(child(shell.footer, "menuButton_2"))
        compare(drawer.currentIndex, 2)
        compare(shell.currentIndex, 2)
        compare(shell.currentItemName, "Correction")
        verify(!drawer.visible)

        openDrawer(shell)
        mouseClick(child(drawer.contentItem, "menuItem_4"))
        compare(shell.currentIndex, 4)
        tryCompare(drawer, "visible", false)

        // The current entry again: nothing changes but the drawer closes.
        openDrawer(shell)
        mouseClick(child(drawer.contentItem, "menuItem_4"))
        compare(shell.currentIndex, 4)
        tryCompare(drawer, "visible", false)
    }

    function test_currentEntryHighlighted() {
        const shell = openShell(800, 600, { currentIndex: 1 })
        const drawer = openDrawer(shell)
        for (let i = 0; i < 7; ++i) {
            const button = child(shell.footer, "menuButton_" + i)
            const item = child(drawer.contentItem, "menuItem_" + i)
            // Grey for the current entry, green for the others (text and icon alike).
            const colour = i === 1 ? button.Material.primary : button.Material.accent
            verify(Qt.colorEqual(button.contentItem.color, colour), "button " + i + " " + button.contentItem.color)
            verify(Qt.colorEqual(item.Material.foreground, colour), "item " + i)
            compare(item.checked, i === 1, "item " + i)
        }
    }

    function test_requestOpenMenuToggles() {
        const shell = openShell(800, 600)
        const drawer = openDrawer(shell)
        verify(drawer.visible)
        shell.footer.requestOpenMenu()
        tryCompare(drawer, "visible", false)
    }

    // A rebuilt menu (another language) gives new texts and keeps the page and its highlight.
    function test_rebuiltMenuKeepsTheIndex() {
        const shell = openShell(800, 600, { currentIndex: 4 })
        const names = ["Profil", "Réglages", "Correction", "Mesures", "Temps réel", "A propos", "Logs"]
        shell.mainMenuModel.clear()
        for (let i = 0; i < names.length; ++i)
            shell.mainMenuModel.append({ name: names[i], iconName: shell.rowIcons[i], position: i })
        compare(shell.currentIndex, 4)
        compare(drawerOf(shell).currentIndex, 4)
        compare(shell.currentItemName, "Temps réel")
        compare(child(shell.footer, "menuButton_4").text, "Temps réel")
        verify(child(drawerOf(shell).contentItem, "menuItem_4").checked)
    }

    function test_emptyMenu() {
        const shell = openShell(800, 600, { filled: false })
        compare(findChild(shell.footer, "menuButton_0"), null)
        const drawer = openDrawer(shell)
        compare(findChild(drawer.contentItem, "menuItem_0"), null)
        verify(child(drawer.contentItem, "themeSwitch").visible)
    }

    // Texts in a landscape window; icons alone, with a tool tip on hover, in a portrait or square one.
    function test_textsByOrientation_data() {
        return [
            { tag: "landscape", width: 800, height: 600, texts: true },
            { tag: "portrait", width: 600, height: 800, texts: false },
            { tag: "square", width: 700, height: 700, texts: false }
        ]
    }
    function test_textsByOrientation(data) {
        const shell = openShell(data.width, data.height)
        for (let i = 0; i < 7; ++i) {
            const button = child(shell.footer, "menuButton_" + i)
            compare(button.text, data.texts ? shell.rowNames[i] : "", "button " + i)
            // Nothing cut off: the name and icon fit the button.
            verify(button.implicitContentWidth <= button.availableWidth,
                   "button " + i + ": " + button.implicitContentWidth + " > " + button.availableWidth)
            compare(button.icon.source.toString(), shell.rowIcons[i])
        }
        const drawer = openDrawer(shell)
        const toggle = child(drawer.contentItem, "themeSwitch")
        compare(toggle.text, data.texts ? "Dark Mode Enabled" : "")
        compare(child(drawer.contentItem, "menuItem_3").text, "Measurement")
        drawer.close()
        tryCompare(drawer, "visible", false)

        const button = child(shell.footer, "menuButton_2")
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "hovered", true)
        const tag = data.tag
        if (!data.texts) {
            // The shared tool tip shows the row's name.
            tryVerify(() => findToolTip(shell, "Correction") !== null)
            // Faded in: the shared tool tip has opened.
            Popups.opened(testCase, button.ToolTip.toolTip, shell, 5000, "the tool tip")
        }
        TestHooks.saveScreenshot(rootItem(shell), "toolbar-hover-" + tag)
        if (data.texts) {
            wait(0) // one more round of events before looking for a tool tip that must not come
            compare(findToolTip(shell, "Correction"), null)
        }
    }

    // The shown text item of a popup in the window's overlay (the shared tool tip), or null.
    function findToolTip(shell, text) {
        const popups = shell.footer.Overlay.overlay.children
        for (let i = 0; i < popups.length; ++i) {
            if (!popups[i].visible)
                continue
            const parts = popups[i].children
            for (let j = 0; j < parts.length; ++j) {
                if (parts[j].text === text)
                    return parts[j]
            }
        }
        return null
    }

    function test_themeSwitch() {
        const shell = openShell(800, 600)
        const drawer = openDrawer(shell)
        const toggle = child(drawer.contentItem, "themeSwitch")
        verify(toggle.checked)
        compare(toggle.icon.source.toString(), "qrc:/qt/qml/CommonUI/icons/dark_mode_black_24dp.svg")
        mouseClick(toggle)
        compare(settings.darkModeEnabled, false)
        compare(shell.theme, Material.Light)
        compare(toggle.text, "Dark Mode Disabled")
        compare(toggle.icon.source.toString(), "qrc:/qt/qml/CommonUI/icons/light_mode_black_24dp.svg")

        // A new drawer takes the stored position, and a change made elsewhere is not followed.
        const again = openShell(800, 600)
        const againToggle = child(openDrawer(again).contentItem, "themeSwitch")
        verify(!againToggle.checked)
        settings.darkModeEnabled = true
        verify(!againToggle.checked)
        mouseClick(toggle)
        compare(settings.darkModeEnabled, true)
    }
}
