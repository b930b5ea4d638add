import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import EngineAPI
import zelmora
import TestSupport

// The floating measurement window on the real settings and controller.
TestCase {
    id: testCase
    name: "MeasurementWidget"
    when: windowShown

    // The window's background behind its content, so that a screenshot shows what a person sees.
    Component {
        id: backgroundComponent
        Rectangle {
            required property ApplicationWindow widget
            anchors.fill: parent
            z: -1
            color: widget.Material.background
        }
    }

    function screenshot(widget, name) {
        createTemporaryObject(backgroundComponent, widget.contentItem, { widget: widget })
        return TestHooks.saveScreenshot(widget.contentItem, name)
    }

    Component {
        id: widgetComponent
        MeasurementWidgetItem {
            vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
            visible: true
        }
    }

    function openWidget(width, height) {
        const widget = createTemporaryObject(widgetComponent, testCase, { width: width, height: height })
        verify(widget !== null)
        tryCompare(widget, "visibility", Window.Windowed)
        tryVerify(() => widget.contentItem.width === width && widget.contentItem.height === height)
        verify(waitForPolish(widget))
        return widget
    }

    function item(widget, name) {
        const found = findChild(widget.contentItem, name)
        verify(found !== null, name)
        return found
    }

    function init() {
        for (const name of ["slowLAeq", "slowLCeq", "slowLAeqThemeIndex", "slowLCeqThemeIndex"])
            TestHooks.setResult(name, 0)
        AppSettings.invertDBValues = false
        AppSettings.establishment = "Le Club"
        AppSettings.baseSettings.darkModeEnabled = true
    }
    function cleanupTestCase() {
        init()
    }

    function test_startsAtZero() {
        const widget = openWidget(480, 301)
        for (const name of ["laeqTile", "lceqTile"]) {
            const tile = item(widget, name)
            compare(tile.measureValue, "0")
            verify(Qt.colorEqual(tile.measureColor, tile.Material.foreground), name)
            // Half the window's height, truncated.
            compare(tile.measureSize, 150)
            compare(tile.titleText, "")
            compare(tile.typeText, "")
        }
        compare(item(widget, "laeqTile").unitText, "dBA")
        compare(item(widget, "lceqTile").unitText, "dBC")
        compare(item(widget, "establishmentLabel").text, "Le Club")
    }

    function test_levelsAndColours_data() {
        return [{ tag: "dark", dark: true }, { tag: "light", dark: false }]
    }
    function test_levelsAndColours(data) {
        AppSettings.baseSettings.darkModeEnabled = data.dark
        const widget = openWidget(600, 400)
        const left = item(widget, "laeqTile")
        const right = item(widget, "lceqTile")
        // LAeq stands left whatever the page's row order.
        AppSettings.invertDBValues = true
        verify(left.x < right.x)
        fuzzyCompare(left.width, right.width, 1)
        TestHooks.setResult("slowLAeq", 84.5)
        TestHooks.setResult("slowLCeq", 84.49)
        compare(left.measureValue, "85")
        compare(right.measureValue, "84")
        TestHooks.setResult("slowLAeqThemeIndex", 3)
        TestHooks.setResult("slowLCeqThemeIndex", 1)
        verify(Qt.colorEqual(left.measureColor, AppSettings.highLevelColor))
        verify(Qt.colorEqual(right.measureColor, AppSettings.lowLevelColor))
        TestHooks.setResult("slowLCeqThemeIndex", 2)
        verify(Qt.colorEqual(right.measureColor, AppSettings.middleLevelColor))
        // Silence measures -Infinity dB, a window without a measured second NaN: the same mark
        // of no number as on the measurement page, never the last number.
        // Neither keeps the colour of the last measured level: the window's text colour.
        const foreground = widget.Material.foreground
        verify(Qt.colorEqual(foreground, data.dark ? "#ffffff" : "#dd000000"), String(foreground))
        TestHooks.setResult("slowLAeq", -Infinity)
        compare(left.measureValue, "--")
        verify(Qt.colorEqual(findChild(left, "valueLabel").color, foreground), String(left.measureColor))
        TestHooks.setResult("slowLCeq", NaN)
        compare(right.measureValue, "--")
        verify(Qt.colorEqual(findChild(right, "valueLabel").color, foreground), String(right.measureColor))
        TestHooks.setResult("slowLAeq", NaN)
        compare(left.measureValue, "--")
        verify(Qt.colorEqual(left.measureColor, foreground))
        verify(screenshot(widget, "widget-no-level-" + data.tag) !== "")
        TestHooks.setResult("slowLCeq", 90)
        verify(Qt.colorEqual(right.measureColor, AppSettings.middleLevelColor))
        AppSettings.establishment = ""
        compare(item(widget, "establishmentLabel").text, "")
    }

    function test_theme() {
        const widget = openWidget(480, 320)
        compare(widget.Material.theme, Material.Dark)
        AppSettings.baseSettings.darkModeEnabled = false
        compare(widget.Material.theme, Material.Light)
        verify(Qt.colorEqual(item(widget, "laeqTile").measureColor, widget.Material.foreground))
    }

    function test_fullScreenToggle() {
        const widget = openWidget(480, 320)
        const button = item(widget, "fullScreenButton")
        verify(button.visible)
        verify(!button.checked)
        compare(button.ToolTip.text, "Fullscreen")
        verify(String(button.icon.source).endsWith("CommonUI/icons/fullscreen_black_24dp.svg"))
        // Turning it off returns to windowed, also from a maximized window.
        widget.visibility = Window.Maximized
        tryCompare(widget, "visibility", Window.Maximized)
        mouseClick(button)
        tryCompare(widget, "visibility", Window.FullScreen)
        verify(button.checked)
        compare(button.ToolTip.text, "Exit Fullscreen")
        verify(String(button.icon.source).endsWith("CommonUI/icons/fullscreen_exit_black_24dp.svg"))
        mouseClick(button)
        tryCompare(widget, "visibility", Window.Windowed)
        verify(!button.checked)
    }

    function test_leavingFullScreenOtherwise_data() {
        return [
            { tag: "minimized", visibility: Window.Minimized },
            { tag: "maximized", visibility: Window.Maximized }
        ]
    }
    function test_leavingFullScreenOtherwise(data) {
        const widget = openWidget(480, 320)
        const button = item(widget, "fullScreenButton")
        mouseClick(button)
        tryCompare(widget, "visibility", Window.FullScreen)
        // Another path out of full screen only unchecks the button; the window stays as it was put.
        widget.visibility = data.visibility
        tryCompare(button, "checked", false)
        compare(widget.visibility, data.visibility)
    }

    function test_screenshots_data() {
        return [
            { tag: "dark", dark: true, width: 640, height: 400 },
            { tag: "light", dark: false, width: 640, height: 400 },
            { tag: "tall", dark: true, width: 360, height: 640 }
        ]
    }
    function test_screenshots(data) {
        AppSettings.baseSettings.darkModeEnabled = data.dark
        AppSettings.establishment = "Le Club des Halles"
        TestHooks.setResult("slowLAeq", 99.6)
        TestHooks.setResult("slowLAeqThemeIndex", 2)
        TestHooks.setResult("slowLCeq", 121.2)
        TestHooks.setResult("slowLCeqThemeIndex", 3)
        const widget = openWidget(data.width, data.height)
        verify(screenshot(widget, "widget-" + data.tag) !== "")
        // Both levels in whole decibels and the establishment's name, inside the window, side by
        // side and not cut short.
        const left = item(widget, "laeqTile")
        const right = item(widget, "lceqTile")
        compare(left.measureValue, "100")
        compare(right.measureValue, "121")
        const shown = [left, right, item(widget, "establishmentLabel")]
        const outside = Shown.outside(shown, widget.contentItem)
        verify(outside.length === 0, outside.join("; "))
        const overlapping = Shown.overlapping(shown)
        verify(overlapping.length === 0, overlapping.join("; "))
        const cut = Shown.cutTexts(widget.contentItem)
        verify(cut.length === 0, cut.join("; "))
    }
}
