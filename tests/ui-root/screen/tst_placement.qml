import QtQuick
import QtTest
import "../root"

// On a screen of 1920 × 1080 pixels at (0, 0) the floating measurement window opens a third of it
// each way, centred.
RootFixture {
    name: "MeasurementWindowPlacement"

    function test_placedOnItsScreen() {
        AppSettings.initialized = true
        const root = openRoot()
        const floating = child(root, "measurementWindow")
        tryCompare(floating, "visible", true)
        const screen = floating.screen
        compare(screen.width, 1920)
        compare(screen.height, 1080)
        compare(screen.virtualX, 0)
        compare(screen.virtualY, 0)
        compare(floating.width, 640)
        compare(floating.height, 360)
        compare(floating.x, 640)
        compare(floating.y, 360)
        screenshot(floating, "measurement-window-1920x1080")
    }
}
