import QtQuick
import QtQuick.Controls.Material
import QtTest
import "keytable.js" as KeyTable

// Compares the workflow controls of a shown correction page with the key table's row of the
// published state: title, step button (text, colour, icon, what it requests), pause and apply
// buttons, and the stack page.
QtObject {
    required property TestCase testCase
    required property Item page

    function item(name: string): Item {
        const found = testCase.findChild(page, name)
        testCase.verify(found, name)
        return found
    }

    function check(state: int) {
        const row = KeyTable.row(state)
        testCase.verify(row, "a row for state " + state)
        const tag = row.tag + ": "
        const step = item("stepButton")
        const pause = item("pauseButton")
        const apply = item("applyButton")
        testCase.verify(item("correctionButton").checked, tag + "the workflow controls show")
        testCase.compare(item("stepHeader").title, row.title, tag + "title")
        testCase.compare(step.text, row.stop ? "Stop" : "Start", tag + "step text")
        testCase.compare(step.Material.foreground, Material.color(row.stop ? Material.Red : Material.Green),
                         tag + "step colour")
        const icon = String(step.icon.source)
        testCase.verify(row.stop ? icon.endsWith("/icons/stop_circle_black_24dp")
                                 : icon.endsWith("/icons/fiber_manual_record_alt_black_24dp.svg"), tag + icon)
        testCase.compare(step.enabled, row.request >= 0, tag + "step enabled")
        testCase.compare(page.stateView(state).stepRequest, row.request, tag + "step request")
        testCase.compare(pause.visible, row.pause !== null, tag + "pause shown")
        testCase.compare(apply.visible, row.apply !== null, tag + "apply shown")
        if (row.pause) {
            testCase.compare(pause.enabled, row.pause.enabled, tag + "pause enabled")
            testCase.compare(pause.text, row.pause.text, tag + "pause text")
            testCase.verify(String(pause.icon.source).endsWith(row.pause.micOn ? "/mic_alt_black_24dp.svg"
                                                                               : "/mic_alt_off_black_24dp.svg"),
                            tag + pause.icon.source)
            testCase.compare(page.stateView(state).pauseRequest, row.pause.request, tag + "pause request")
        }
        if (row.apply)
            testCase.compare(apply.enabled, row.apply.enabled, tag + "apply enabled")
        testCase.verify(!item("bar").visible, tag + "no tab bar")
        testCase.compare(item("stackLayout").currentIndex, row.stack, tag + "stack page")
    }
}
