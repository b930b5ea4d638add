import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import zelmora
import TestSupport

// The first-run setup wizard in windows smaller than its pages (the size a window keeps where the
// system does not maximize it, and a tall narrow one): each page scrolls, so that every field and
// button can be reached with the pointer, and the footer stays in view.
TestCase {
    id: testCase

    name: "SetupViewSmallWindow"
    when: windowShown

    Component {
        id: windowComponent

        ApplicationWindow {
            property bool dark: true
            readonly property alias wizard: setupView

            visible: true
            Material.theme: dark ? Material.Dark : Material.Light

            SetupView {
                id: setupView
                z: 10
            }
        }
    }

    readonly property var storedNames: ["establishment", "address", "postalCode", "city", "country"]
    readonly property var fieldNames: ["establishmentNameTextField", "streetNameTextField",
        "postalCodeTextField", "cityTextField", "countryTextField"]
    readonly property var pageNames: ["setupLanguagePage", "setupEstablishmentPage", "setupConfigurationPage",
        "setupMicrophonePage"]

    function init() {
        for (const name of storedNames)
            AppSettings[name] = ""
        while (QMLRoomModel.rowCount() > 0)
            AppSettings.removeRoom(0)
        AppSettings.initialized = false
    }
    function cleanupTestCase() {
        init()
    }

    function named(root, name) {
        const found = Find.byName(root, name)
        verify(found !== null, name)
        return found
    }

    function rect(p_item, p_root) {
        const p = p_item.mapToItem(p_root, 0, 0)
        return { x: p.x, y: p.y, width: p_item.width, height: p_item.height }
    }

    function within(inner, outer) {
        return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5
            && inner.x + inner.width <= outer.x + outer.width + 0.5
            && inner.y + inner.height <= outer.y + outer.height + 0.5
    }

    // The controls a person works on the page: buttons, fields, boxes (not those inside a list,
    // which scrolls by itself, nor the parts of a control).
    function controlsOf(p_page) {
        const found = []
        const walk = node => {
            if (!node || !node.visible)
                return
            if (node instanceof ListView)
                return
            const button = typeof node.clicked === "function" && node.checkable !== undefined
            const field = node.cursorPosition !== undefined
            const box = node.popup !== undefined && node.currentIndex !== undefined
            const spin = node.up !== undefined && node.down !== undefined && node.value !== undefined
            if (button || field || box || spin) {
                found.push(node)
                return
            }
            for (let i = 0; i < node.children.length; ++i)
                walk(node.children[i])
        }
        walk(p_page.contentItem)
        return found
    }

    // Scrolls the page with the mouse wheel until the control lies wholly in the page's view, and
    // checks that the view lies in the window.
    function reach(window, p_page, p_control) {
        const root = window.contentItem
        const view = { x: 0, y: 0, width: p_page.width, height: p_page.height }
        verify(within(rect(p_page, root), { x: 0, y: 0, width: window.width, height: window.height }),
               "the page lies in the window")
        for (let step = 0; step < 60 && !within(rect(p_control, p_page), view); ++step) {
            const below = rect(p_control, p_page).y + p_control.height > view.height
            mouseWheel(p_page, p_page.width / 2, p_page.height / 2, 0, below ? -120 : 120)
            tryVerify(() => !p_page.contentItem.moving, 2000)
        }
        verify(within(rect(p_control, p_page), view), p_control.objectName + " " + (p_control.text || "")
               + " out of view at " + JSON.stringify(rect(p_control, p_page)) + " in " + JSON.stringify(view))
    }

    function footerInView(window) {
        const root = window.contentItem
        const box = { x: 0, y: 0, width: window.width, height: window.height }
        for (const name of ["setupQuitButton", "setupPreviousButton", "setupNextButton", "setupValidateButton"]) {
            const button = named(window.wizard.footer, name)
            if (button.visible)
                verify(within(rect(button, window.Overlay.overlay), box), name + " in view")
        }
        verify(within(rect(window.wizard.footer, window.Overlay.overlay), box), "the footer in view")
    }

    function currentPage(window) {
        const view = named(window.wizard.contentItem, "setupSwipeView")
        tryVerify(() => Math.abs(view.currentItem.mapToItem(view, 0, 0).x - view.leftPadding) < 0.5)
        return view.currentItem
    }

    function next(window) {
        const button = named(window.wizard.footer, "setupNextButton")
        verify(button.enabled)
        mouseClick(button)
    }

    function screenshot(window, name) {
        waitForRendering(window.contentItem)
        verify(TestHooks.saveWindow(window, name) !== "", name)
    }

    function test_everyFieldReachable_data() {
        return [
            { tag: "640x400 dark", width: 640, height: 400, dark: true },
            { tag: "800x1280 light", width: 800, height: 1280, dark: false }
        ]
    }
    function test_everyFieldReachable(data) {
        const window = createTemporaryObject(windowComponent, testCase,
                                             { width: data.width, height: data.height, dark: data.dark })
        verify(window !== null)
        tryVerify(() => window.wizard.opened)
        // A click gives a field the keyboard focus only in the active window.
        window.requestActivate()
        tryVerify(() => window.active, 5000, "the window is active")
        tryVerify(() => window.contentItem.width === data.width && window.contentItem.height === data.height)
        const shot = "setup-" + data.width + "x" + data.height + "-page"

        for (let index = 0; index < 4; ++index) {
            const page = currentPage(window)
            compare(page.objectName, pageNames[index])
            verify(waitForPolish(window))
            footerInView(window)
            screenshot(window, shot + (index + 1))
            if (index === 1) {
                // Each field clicked where it shows, then typed into.
                verify(!named(window.wizard.footer, "setupNextButton").enabled)
                const texts = ["Le Club", "1 rue de la Paix", "75001", "Paris", "France"]
                for (let i = 0; i < fieldNames.length; ++i) {
                    const field = named(page, fieldNames[i])
                    reach(window, page, field)
                    mouseClick(field)
                    tryVerify(() => field.activeFocus, 2000, fieldNames[i] + " takes the focus")
                    field.insert(0, texts[i])
                }
                screenshot(window, shot + "2-filled")
                verify(named(window.wizard.footer, "setupNextButton").enabled)
            } else if (index === 2) {
                AppSettings.addRoom("Salle A")
                AppSettings.roomIndex = 0
            }
            const controls = controlsOf(page)
            verify(controls.length > 0)
            for (const control of controls)
                reach(window, page, control)
            screenshot(window, shot + (index + 1) + "-scrolled")
            footerInView(window)
            if (index < 3)
                next(window)
        }
        verify(named(window.wizard.footer, "setupValidateButton").visible)
    }
}
