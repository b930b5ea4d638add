import QtQuick
import QtTest
import CommonUI
import SettingsTestHooks
import "../finditem.js" as Find

// The log retention as the check box and the spin box store it, the clearing of the log text and
// the view kept at the end while another thread logs.
TestCase {
    id: testCase

    name: "LogsView"
    when: windowShown
    // A TestCase is invisible by default; what it holds must show and take the mouse.
    visible: true
    width: 500
    height: 300



    function init() {
        // The previous test's items are deleted later; they must not cover this test's ones.
        wait(0)
        // A short log text: the view lays the whole text out again on every message.
        AppMgr.logs = ""
    }

    Component {
        id: logsComponent

        LogsView {
            width: testCase.width
            height: testCase.height
        }
    }

    function parts(view) {
        return {
            box: Find.find(view, item => item.text === "Logs Retention (Days)"),
            spin: Find.find(view, item => item.from === 7 && item.to === 365),
            text: Find.find(view, item => item.readOnly === true && item.wrapMode === Text.Wrap),
            scroller: Find.find(view, item => item.boundsBehavior === Flickable.StopAtBounds),
        }
    }

    function test_retention_data() {
        return [
            { tag: "off", stored: 0, ticked: false, shown: 7 },
            { tag: "30 days", stored: 30, ticked: true, shown: 30 },
            { tag: "60 days", stored: 60, ticked: true, shown: 60 },
        ]
    }
    function test_retention(data) {
        AppSettings.baseSettings.logsRetention = data.stored
        const view = createTemporaryObject(logsComponent, testCase)
        waitForRendering(view)
        const p = parts(view)
        compare(p.box.checked, data.ticked)
        compare(p.spin.value, data.shown)
        compare(AppSettings.baseSettings.logsRetention, data.stored, "creating the view writes the same value")

        if (data.ticked) {
            // A new number is stored only when the box is ticked again.
            for (let i = 0; i < 10; ++i)
                p.spin.increase()
            compare(AppSettings.baseSettings.logsRetention, data.stored)
            mouseClick(p.box)
            compare(AppSettings.baseSettings.logsRetention, 0)
            compare(p.spin.value, data.shown + 10, "retention off keeps the number shown")
            mouseClick(p.box)
            compare(AppSettings.baseSettings.logsRetention, data.shown + 10)
        } else {
            mouseClick(p.box)
            compare(AppSettings.baseSettings.logsRetention, 7)
            mouseClick(p.box)
            compare(AppSettings.baseSettings.logsRetention, 0)
        }
    }

    function test_clearLogs() {
        const view = createTemporaryObject(logsComponent, testCase)
        waitForRendering(view)
        const p = parts(view)
        TestHooks.logInfo("before clearing")
        verify(p.text.text.indexOf("before clearing") >= 0)
        mouseClick(Find.byText(view, "Clear Logs"))
        compare(p.text.text, "")
        compare(AppMgr.logs, "")
        TestHooks.logInfo("after clearing")
        verify(p.text.text.indexOf("after clearing") >= 0)
        verify(p.text.text.indexOf("before clearing") < 0)
    }

    function test_endStaysInViewWhileAnotherThreadLogs() {
        const view = createTemporaryObject(logsComponent, testCase)
        waitForRendering(view)
        const p = parts(view)
        AppMgr.logs = ""
        TestHooks.logFromThread("line from the worker", 400)
        tryVerify(() => p.text.text.indexOf("line from the worker 400\n") >= 0, 10000)
        verify(p.scroller.contentHeight > 3 * p.scroller.height)
        tryVerify(() => Math.abs(p.scroller.contentY - view.getEndPos()) < 1, 2000)
        verify(p.scroller.contentY > 0)
        verify(p.scroller.atYEnd)
    }

    function test_screenshot() {
        const view = createTemporaryObject(logsComponent, testCase)
        AppMgr.logs = ""
        for (let i = 1; i <= 40; ++i)
            TestHooks.logInfo("message " + i + " of the log view screenshot")
        waitForRendering(view)
        verify(QmlTest.saveScreenshot(view, "logsview") !== "")
    }
}
