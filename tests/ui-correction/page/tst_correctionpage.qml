import QtQuick
import QtQuick.Controls
import QtTest
import EngineAPI
import TestSupport
import "../common"
import "../common/keytable.js" as KeyTable

// The correction page over the real controller, without a microphone: the key table of the
// workflow controls, the state without a room, the correction table with its language and its fit
// to the page, the chart without points and the confirmation dialog.
TestCase {
    id: testCase
    name: "CorrectionPage"
    when: windowShown
    width: 200
    height: 100

    property PageWindow window: null

    Component {
        id: windowComponent
        PageWindow {
            width: 1280
            height: 720
        }
    }

    ControlsCheck {
        id: controls
        testCase: testCase
        page: testCase.window ? testCase.window.page : null
    }

    function item(name) {
        const found = findChild(window.page, name)
        verify(found, name)
        return found
    }

    function initTestCase() {
        window = windowComponent.createObject(testCase)
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function cleanup() {
        item("correctionButton").checked = false
        item("confirmationDialog").close()
        AppSettings.baseSettings.darkModeEnabled = true
        AppMgr.locale = Qt.locale("en_EN")
        TestHooks.clearResultRows()
        setSize(true)
    }

    function setSize(landscape) {
        window.width = landscape ? 1280 : 720
        window.height = landscape ? 720 : 1280
        tryCompare(window.page, "width", window.width)
        tryCompare(window.page, "height", window.height)
    }

    // Every published state, as the page describes it to its controls.
    function test_keyTable_data() {
        return KeyTable.rows
    }
    function test_keyTable(data) {
        const view = window.page.stateView(data.state)
        compare(view.title, data.title)
        compare(view.stop, data.stop)
        compare(view.stepRequest, data.request)
        compare(view.pauseVisible, data.pause !== null)
        compare(view.applyVisible, data.apply !== null)
        if (data.pause) {
            compare(view.pauseEnabled, data.pause.enabled)
            compare(view.pauseText, data.pause.text)
            compare(view.pauseMicOn, data.pause.micOn)
            compare(view.pauseRequest, data.pause.request)
        }
        if (data.apply)
            compare(view.applyEnabled, data.apply.enabled)
        compare(view.stackIndex, data.stack)
    }

    function test_withoutMicrophone() {
        compare(QMLAudio.deviceIndex, -1)
        const button = item("correctionButton")
        compare(button.text, "Microphone Not Found")
        verify(!button.enabled)
        verify(item("bar").visible)
        verify(!item("bar").enabled)
        verify(!item("stepButton").visible)
        verify(!item("pauseButton").visible)
        verify(!item("applyButton").visible)
    }

    // No room configured: the controller stays undefined and the page offers no start that would
    // be refused.
    function test_withoutRoom() {
        compare(QMLRoomModel.rowCount(), 0)
        compare(QMLAudio.recordState, RecordState.StateUndefined)
        const button = item("correctionButton")
        button.checked = true
        compare(QMLAudio.recordState, RecordState.StateUndefined)
        controls.check(RecordState.StateUndefined)
        verify(!item("stepButton").enabled)
        compare(item("roomCustomTimerItem").text, "00:00:00")
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "workflow-undefined-landscape")
        button.checked = false
        compare(QMLAudio.recordState, RecordState.StateUndefined)
    }

    // Accepting the dialog in a state that has nothing to confirm changes nothing.
    function test_dialogAcceptOutsideTheDoneStates() {
        const button = item("correctionButton")
        button.checked = true
        const state = QMLAudio.recordState
        const dialog = item("confirmationDialog")
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.modal, true)
        compare(dialog.closePolicy, Popup.NoAutoClose)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "dialog-dark")
        const changes = Spy.on(testCase, QMLAudio, "recordStateChanged")
        mouseClick(item("confirmYesButton"))
        tryCompare(dialog, "visible", false)
        compare(changes.count, 0)
        compare(QMLAudio.recordState, state)
        verify(button.checked)

        AppSettings.baseSettings.darkModeEnabled = false
        dialog.open()
        tryCompare(dialog, "opened", true)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "dialog-light")
        mouseClick(item("confirmNoButton"))
        tryCompare(dialog, "visible", false)
        compare(changes.count, 0)
    }

    function cellText(row, column) {
        const table = item("tableView")
        const cell = table.itemAtCell(Qt.point(column, row))
        verify(cell, "cell " + row + "," + column)
        return cell.contentItem.text
    }

    function headerText(row) {
        const header = item("verticalHeader")
        const cell = header.itemAtCell(Qt.point(0, row))
        verify(cell, "header " + row)
        return cell.contentItem.text
    }

    // A 7 x 10 result: band centres without decimals, values with two, rows without values empty.
    function test_tableCells() {
        TestHooks.setResultRow(1, [1.234, -0.5, 10, 0, 99.999, 2, 3, 4, 5, 6])
        TestHooks.setResultRow(3, [-12.345, 0.005, 1, 1, 1, 1, 1, 1, 1, 117.5])
        const table = item("tableView")
        tryVerify(() => table.rows === 7 && table.columns === 10)
        waitForRendering(window.contentItem)
        const bands = ["31", "63", "125", "250", "500", "1000", "2000", "4000", "8000", "16000"]
        for (let c = 0; c < 10; ++c)
            compare(cellText(0, c), bands[c], "band " + c)
        compare(cellText(1, 0), "1.23")
        compare(cellText(1, 1), "-0.50")
        compare(cellText(1, 4), "100.00")
        compare(cellText(3, 0), "-12.35")
        compare(cellText(3, 9), "117.50")
        for (const r of [2, 4, 5, 6])
            for (let c = 0; c < 10; ++c)
                compare(cellText(r, c), "", "row " + r + " column " + c + " is empty")
        compare(headerText(0), "Frequencies (Hz)")
        compare(headerText(6), "Correction ( dBC )")
    }

    // The header and the tab follow a change of language, also without a new result.
    function test_tableLanguage() {
        compare(headerText(0), "Frequencies (Hz)")
        AppMgr.locale = Qt.locale("fr_FR")
        tryVerify(() => headerText(0) === "Fréquences (Hz)", 2000, headerText(0))
        compare(headerText(1), "Salle ( dBA )")
        compare(item("tableTab").text, "Tableau de correction")
        compare(cellText(0, 5), "1000")
        AppMgr.locale = Qt.locale("en_EN")
        tryVerify(() => headerText(0) === "Frequencies (Hz)", 2000, headerText(0))
        compare(item("tableTab").text, "Correction Table")
    }

    // The table takes the whole page below the tab bar, in both orientations, and does not scroll.
    function test_tableFillsThePage_data() {
        return [
            { tag: "landscape, dark", landscape: true, dark: true },
            { tag: "portrait, light", landscape: false, dark: false },
            { tag: "portrait, French", landscape: false, dark: true, french: true }
        ]
    }
    function test_tableFillsThePage(data) {
        setSize(data.landscape)
        AppSettings.baseSettings.darkModeEnabled = data.dark
        if (data.french)
            AppMgr.locale = Qt.locale("fr_FR")
        TestHooks.setResultRow(1, [101.11, 102.22, 103.33, 104.44, 105.55, 106.66, 107.77, 108.88, 109.99, 110.01])
        TestHooks.setResultRow(2, [-101.11, -102.22, -103.33, -104.44, -105.55, -106.66, -107.77, -108.88, -109.99, -110.01])
        const page = item("tablePage")
        const table = item("tableView")
        const header = item("verticalHeader")
        tryVerify(() => Math.abs(table.contentWidth - table.width) < 12 && Math.abs(table.contentHeight - table.height) < 1,
                  3000, "content " + table.contentWidth + "x" + table.contentHeight + " in " + table.width + "x" + table.height)
        verify(table.contentWidth <= table.width + 0.5, "no horizontal scrolling: " + table.contentWidth + " in " + table.width)
        verify(table.contentHeight <= table.height + 0.5, "no vertical scrolling: " + table.contentHeight + " in " + table.height)
        compare(header.x, 0)
        compare(table.x, header.width)
        fuzzyCompare(table.y + table.height, page.height, 0.5)
        // Every cell shows its whole text.
        for (let r = 0; r < 7; ++r) {
            for (let c = 0; c < 10; ++c) {
                const cell = table.itemAtCell(Qt.point(c, r))
                verify(cell, r + "," + c)
                const label = cell.contentItem
                verify(label.contentWidth <= label.width + 0.5 && label.contentHeight <= label.height + 0.5,
                       r + "," + c + " " + label.text + " " + label.contentWidth + "x" + label.contentHeight
                       + " in " + label.width + "x" + label.height)
            }
        }
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "table-" + data.tag.replace(/, /g, "-"))
    }

    // Before two points the room chart has no span: it is drawn without a warning.
    function test_chartWithoutPoints_data() {
        return [
            { tag: "landscape", landscape: true },
            { tag: "portrait", landscape: false }
        ]
    }
    function test_chartWithoutPoints(data) {
        failOnWarning(/.*/)
        setSize(data.landscape)
        QMLAudio.correctionModel.clear()
        compare(QMLAudio.correctionModel.rowCount(), 0)
        compare(QMLAudio.correctionModel.xMax, 0)
        // Without a microphone the tabs are disabled: the chart is shown by setting the index.
        const bar = item("bar")
        bar.currentIndex = 1
        compare(item("stackLayout").currentIndex, 1)
        const graph = item("graphView")
        tryVerify(() => graph.visible && graph.width > 0 && graph.height > 0)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "chart-empty-" + data.tag)
        compare(item("lAeqLineSeries").count, 0)
        bar.currentIndex = 0
    }
}
