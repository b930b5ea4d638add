import QtQuick
import QtTest
import CommonUI
import TestSupport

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

    // Lines "prefix 1" to "prefix count", one message each.
    function logLines(prefix, first, last) {
        for (let i = first; i <= last; ++i)
            TestHooks.logInfo(prefix + " " + i)
    }

    // The text shown follows the log through appends, the cut of its oldest lines at the bound,
    // a clearing and a burst from another thread, without keeping what it no longer shows.
    function test_textFollowsTheLog() {
        const view = createTemporaryObject(logsComponent, testCase)
        waitForRendering(view)
        const p = parts(view)
        logLines("first", 1, 5)
        compare(p.text.text, AppMgr.logs)

        // Just under the bound of 4000 lines, then over it: the oldest lines go.
        let block = ""
        for (let i = 1; i <= 3990; ++i)
            block += "filler line " + i + "\n"
        AppMgr.logs = block
        compare(p.text.text, AppMgr.logs)
        logLines("over the bound", 1, 20)
        verify(AppMgr.logs.indexOf("first 1\n") < 0, "the log was cut")
        compare(p.text.text, AppMgr.logs)

        AppMgr.logs = ""
        compare(p.text.text, "")
        logLines("after clearing", 1, 3)
        compare(p.text.text, AppMgr.logs)

        TestHooks.logFromThread("from the worker", 300)
        tryVerify(() => AppMgr.logs.indexOf("from the worker 300\n") >= 0, 10000)
        tryCompare(p.text, "text", AppMgr.logs)
        verify(!p.text.canUndo, "no undo history grows with the log")
    }

    // Scrolled up, the lines in view stay in view while messages arrive, also when the oldest lines
    // are cut; back at the end, the view follows the end again.
    function test_keepsThePlaceWhenScrolledUp() {
        const view = createTemporaryObject(logsComponent, testCase)
        let block = ""
        for (let i = 1; i <= 3900; ++i)
            block += "kept line " + i + "\n"
        AppMgr.logs = block
        waitForRendering(view)
        const p = parts(view)
        tryVerify(() => p.scroller.atYEnd)

        const topLine = () => {
            const position = p.text.positionAt(p.text.leftPadding + 1, p.scroller.contentY + p.text.topPadding + 1)
            const text = p.text.text
            const start = text.lastIndexOf("\n", position - 1) + 1
            return text.substring(start, text.indexOf("\n", start))
        }
        p.scroller.contentY = p.scroller.contentHeight / 2
        const reading = topLine()
        verify(reading.startsWith("kept line "), reading)
        const readingY = p.scroller.contentY
        logLines("while reading", 1, 5)
        compare(p.scroller.contentY, readingY, "no jump to the end")
        compare(topLine(), reading)

        // Over the bound: the first quarter goes, the line read stays at the top.
        logLines("over the bound", 1, 150)
        verify(AppMgr.logs.indexOf("kept line 1\n") < 0, "the log was cut")
        compare(topLine(), reading)
        verify(p.scroller.contentY < readingY)

        p.scroller.contentY = view.getEndPos()
        logLines("at the end", 1, 30)
        verify(Math.abs(p.scroller.contentY - view.getEndPos()) < 1, "the end stays in view")
    }

    function test_screenshot() {
        const view = createTemporaryObject(logsComponent, testCase)
        AppMgr.logs = ""
        for (let i = 1; i <= 40; ++i)
            TestHooks.logInfo("message " + i + " of the log view screenshot")
        waitForRendering(view)
        // The text holds the forty lines, the view's controls lie inside it and are not cut short,
        // and the end of the log is in view.
        const p = parts(view)
        tryVerify(() => p.text.text.indexOf("message 40 of the log view screenshot") >= 0)
        verify(p.text.text.indexOf("message 1 of the log view screenshot") >= 0)
        const outside = Shown.outside([p.box, p.spin, p.scroller], view)
        verify(outside.length === 0, outside.join("; "))
        const cut = Shown.cutTexts(view)
        verify(cut.length === 0, cut.join("; "))
        tryVerify(() => Math.abs(p.scroller.contentY - view.getEndPos()) < 1, 5000, "the end is in view")
        verify(TestHooks.saveScreenshot(view, "logsview") !== "")
    }
}
