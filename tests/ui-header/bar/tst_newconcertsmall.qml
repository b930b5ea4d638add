import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import EngineAPI
import TestSupport
import "../common"

// The header's "New Concert" dialog in a window smaller than its form: every control of the form
// and both answers can be reached with the pointer.
TestCase {
    id: testCase
    name: "NewConcertSmallWindow"
    when: windowShown
    width: 200
    height: 100

    Component {
        id: windowComponent
        BarWindow {}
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

    function cleanupTestCase() {
        AppSettings.concertModeEnabled = true
    }

    function test_formReachable_data() {
        return [
            { tag: "concert 640x400", concert: true, width: 640, height: 400,
              names: ["eventNameTextField", "timerCheckBox", "startTimeEditButton", "endTimeEditButton"] },
            { tag: "automatic 640x400", concert: false, width: 640, height: 400,
              names: ["triggerValueBox", "triggerTimeBox"] },
            { tag: "automatic 640x300", concert: false, width: 640, height: 300,
              names: ["triggerValueBox", "triggerTimeBox"] }
        ]
    }
    function test_formReachable(data) {
        AppSettings.concertModeEnabled = data.concert
        const window = createTemporaryObject(windowComponent, testCase, { width: data.width, height: data.height })
        verify(window !== null)
        waitForRendering(window.contentItem)
        window.bar.openNewConcert()
        const dialog = findChild(window.bar, "startMeasurementDialog")
        verify(dialog !== null)
        tryCompare(dialog, "opened", true)
        const overlay = window.Overlay.overlay
        const box = { x: 0, y: 0, width: data.width, height: data.height }
        verify(within(rect(dialog.footer, overlay), box), "the answers in view")
        const content = dialog.contentItem
        verify(within(rect(content, overlay), box), "the form's view in the window")
        for (const name of data.names) {
            const control = Find.byName(content, name)
            verify(control !== null, name)
            // The check box's negative margins (which tighten the form) reach 10 pixels past its row.
            const view = { x: -10, y: -10, width: content.width + 20, height: content.height + 20 }
            for (let step = 0; step < 30 && !within(rect(control, content), view); ++step) {
                const below = rect(control, content).y + control.height > view.y + view.height
                mouseWheel(content, content.width / 2, content.height / 2, 0, below ? -120 : 120)
                if (content.contentItem && content.contentItem.moving !== undefined)
                    tryVerify(() => !content.contentItem.moving, 2000)
            }
            verify(within(rect(control, content), view), name + " out of view")
        }
        waitForRendering(window.contentItem)
        verify(TestHooks.saveWindow(window, "new-concert-" + data.tag.replace(/ /g, "-")) !== "")
        dialog.reject()
    }
}
