import QtQuick
import QtQuick.Controls
import QtTest
import CommonUI
import TestSupport

// The embedded and mobile root documents on the real objects (the embedded one with stand-in
// device-utility modules): their menus and pages, the header's page requests, the on-screen
// keyboard layer and the measurement window's screen rule.
TestCase {
    id: testCase

    name: "RootLayouts"
    when: windowShown

    // The pages as a configured program shows them: before the first-run setup is done, its wizard
    // lies over them and holds the focus.
    property bool initializedBefore
    function init() {
        initializedBefore = AppSettings.initialized
        AppSettings.initialized = true
    }
    function cleanup() {
        AppSettings.initialized = initializedBefore
    }

    function createRoot(name) {
        const component = Qt.createComponent("qrc:/zelmora/qml/" + name + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        const root = createTemporaryObject(component, testCase)
        verify(root !== null, name)
        return root
    }

    function menuNames(window) {
        const names = []
        for (let i = 0; i < window.mainMenuModel.count; ++i) {
            const row = window.mainMenuModel.get(i)
            compare(row.position, i)
            names.push(row.name)
        }
        return names
    }

    // The About page shows the microphone logo, in the accent colour, an eighth of the window high.
    function checkAboutPage(window, view, index, name) {
        window.currentIndex = index
        const about = view.itemAt(index)
        // Settled: the page lies at the view's left edge.
        tryVerify(() => !view.contentItem.moving && about.mapToItem(view, 0, 0).x === 0)
        verify(about instanceof AboutView)
        const logo = Find.byName(about, "appLogo")
        verify(logo !== null)
        compare(logo.source.toString(), "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg")
        tryCompare(logo, "status", Image.Ready)
        // Laid out once the page has been polished.
        tryCompare(logo, "height", window.height / 8)
        verify(logo.paintedWidth > 0 && logo.paintedHeight > 0)
        waitForRendering(window.contentItem)
        verify(TestHooks.saveScreenshot(about, name + "-about") !== "")
    }

    function test_embedded() {
        const app = createRoot("main_embedded")
        const window = app.mainWindow
        verify(window instanceof MainWindow)
        verify(window.visible)
        compare(window.currentIndex, 3)

        AppMgr.locale = Qt.locale("en_EN")
        compare(menuNames(window), ["Profile", "Settings", "Correction", "Measurement", "Real Time",
                                    "Device Settings", "About", "Logs"])
        compare(window.mainMenuModel.get(5).iconName, "qrc:/qt/qml/CommonUI/icons/devices_black_24dp")
        compare(window.currentItemName, "Measurement")
        compare(window.header.currentPage, "Measurement")

        const view = Find.byName(window.contentItem, "mainSwipeView")
        compare(view.count, 8)
        verify(view.focus)
        const device = view.itemAt(5)
        verify(device instanceof DeviceSettings)
        verify(view.itemAt(7) instanceof LogsView)

        // The device tabs: network first, each tab its pane.
        window.currentIndex = 5
        tryCompare(view, "currentIndex", 5)
        const bar = Find.find(device, i => i instanceof TabBar)
        verify(bar !== null)
        compare(bar.count, 3)
        compare(bar.currentIndex, 0)
        const panes = ["NetworkSettings", "DisplaySettings", "PowerSettings"]
        for (let i = 0; i < 3; ++i) {
            bar.currentIndex = i
            for (let j = 0; j < 3; ++j)
                compare(Find.byName(device, panes[j]).visible, i === j, panes[j])
        }
        bar.currentIndex = 0
        tryVerify(() => !view.contentItem.moving && view.contentItem.contentX === view.itemAt(5).x)
        waitForRendering(window.contentItem)
        verify(TestHooks.saveScreenshot(window.contentItem.parent, "embedded-device-settings") !== "")

        // The header's requests select the same pages as on the desktop.
        window.header.requestCorrection()
        compare(window.currentIndex, 2)
        window.header.requestMicrophone()
        compare(window.currentIndex, 1)
        window.header.requestMeasure()
        compare(window.currentIndex, 3)
        compare(window.header.currentPage, "Measurement")
        checkAboutPage(window, view, 6, "embedded")
        compare(window.header.currentPage, "About")
        window.currentIndex = 7
        compare(window.header.currentPage, "Logs")

        // The on-screen keyboard lies over the whole overlay, hidden while the input panel is down.
        // (Raising the panel needs Qt's virtual-keyboard input context, which this machine lacks:
        // that half is not tested here.)
        const keyboard = Find.byName(window.Overlay.overlay, "virtualKeyboard")
        verify(keyboard !== null)
        compare(keyboard.z, 99)
        compare(keyboard.width, window.Overlay.overlay.width)
        compare(keyboard.height, window.Overlay.overlay.height)
        compare(Qt.inputMethod.visible, false, "no input panel on this platform")
        verify(!keyboard.visible, "hidden with the input panel down")

        // One screen here: no measurement window, also once the setup is done.
        compare(Qt.application.screens.length, 1)
        verify(!app.measurementWidgetItem.visible)
        compare(app.measurementWidgetItem.vendorLogo, "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg")
    }

    function test_mobile() {
        const window = createRoot("main_mobile")
        verify(window instanceof MainWindow)
        compare(window.currentIndex, 3)
        AppMgr.locale = Qt.locale("en_EN")
        compare(menuNames(window), ["Profile", "Settings", "Correction", "Measurement", "Real Time", "About", "Logs"])
        const view = Find.byName(window.contentItem, "mainSwipeView")
        compare(view.count, 7)
        verify(view.itemAt(6) instanceof LogsView)
        compare(window.header.currentPage, "Measurement")

        window.header.requestCorrection()
        compare(window.currentIndex, 2)
        compare(view.currentIndex, 2)
        // Rebuilding the menu keeps the page.
        AppMgr.locale = Qt.locale("en_EN")
        compare(window.currentIndex, 2)
        compare(window.header.currentPage, "Correction")
        checkAboutPage(window, view, 5, "mobile")
        window.header.requestMeasure()
        tryVerify(() => !view.contentItem.moving && view.contentItem.contentX === view.itemAt(3).x)
        waitForRendering(window.contentItem)
        verify(TestHooks.saveScreenshot(window.contentItem.parent, "mobile") !== "")
    }
}
