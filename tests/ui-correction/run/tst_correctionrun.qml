import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import EngineAPI
import TestSupport
import "../common"

// The correction page over the real controller measuring the virtual microphone: the correction
// button by microphone, calibration and measuring, then a room and a console correction run from
// the page's own controls to a correction in force.
TestCase {
    id: testCase
    name: "CorrectionRun"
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

    function setCalibrated(calibrated) {
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, calibrated, 259))
    }

    function seconds(text) {
        const parts = text.split(":")
        return Number(parts[0]) * 3600 + Number(parts[1]) * 60 + Number(parts[2])
    }

    function click(name) {
        const button = item(name)
        verify(button.visible && button.enabled, name + " can be clicked")
        mouseClick(button)
    }

    function confirm() {
        click("applyButton")
        const dialog = item("confirmationDialog")
        tryCompare(dialog, "opened", true)
        mouseClick(item("confirmYesButton"))
        tryCompare(dialog, "visible", false)
    }

    function initTestCase() {
        AppSettings.establishment = "Le Club"
        AppSettings.addRoom("Grande salle")
        QMLAudio.refresh()
        tryVerify(() => QMLAudio.deviceIndex >= 0, 10000, "the virtual microphone is found")
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, -30.0, 262))
        setCalibrated(true)
        verify(TestHooks.playSine(1000, -30))
        tryCompare(QMLAudio, "recordState", RecordState.StateIdle, 5000)
        window = windowComponent.createObject(testCase)
        waitForRendering(window.contentItem)
    }

    // Back to the resting view, without a correction, after a row of the button's table.
    function resetCorrectionButton() {
        const button = item("correctionButton")
        QMLAudio.deviceIndex = 0
        setCalibrated(true)
        if (button.checked) {
            if (QMLAudio.recordState === RecordState.StateRoomCorrection)
                QMLAudio.recordState = RecordState.StateRoomCorrectionPaused
            verify(button.enabled, "a paused step can be cancelled")
            mouseClick(button)
        }
        verify(!button.checked)
        tryCompare(QMLAudio, "recordState", RecordState.StateIdle, 5000)
        verify(!QMLAudio.audioMeasuring)
    }

    function cleanupTestCase() {
        QMLAudio.recordMode = RecordMode.ModeUndefined
        window.destroy()
    }

    // Runs first (test functions run in name order), before any correction exists.
    function test_1_correctionButton_data() {
        return [
            { tag: "no microphone", device: -1, calibrated: true, measuring: false,
              text: "Microphone Not Found", enabled: false },
            { tag: "not calibrated", device: 0, calibrated: false, measuring: false,
              text: "Not Calibrated", enabled: false },
            { tag: "calibrated", device: 0, calibrated: true, measuring: false,
              text: "Start Correction", enabled: true },
            { tag: "calibrated, measuring", device: 0, calibrated: true, measuring: true,
              text: "Cancel", enabled: false }
        ]
    }
    function test_1_correctionButton(data) {
        resetCorrectionButton()
        const button = item("correctionButton")
        const bar = item("bar")
        QMLAudio.deviceIndex = data.device
        if (data.device >= 0)
            setCalibrated(data.calibrated)
        if (data.measuring) {
            // A running room step measures; the button was checked to start it.
            button.checked = true
            QMLAudio.recordState = RecordState.StateRoomCorrection
            compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
            verify(QMLAudio.audioMeasuring)
        }
        compare(button.text, data.text)
        compare(button.enabled, data.enabled)
        if (!button.checked)
            compare(bar.enabled, data.calibrated && data.device >= 0)
        compare(String(button.icon.source).endsWith("clear_black_24dp.svg"), button.checked)

    }

    // The text of a cell of the correction table ("" while it has none).
    function cellText(column, row) {
        const cell = item("tableView").itemAtCell(Qt.point(column, row))
        return cell ? cell.contentItem.text : ""
    }

    // A room step started from the page, with a few points measured.
    function startRoomStep() {
        resetCorrectionButton()
        click("correctionButton")
        verify(item("correctionButton").checked)
        compare(QMLAudio.recordState, RecordState.StateIdle)
        // The workflow controls have just appeared: clicked once laid out where they show.
        waitForRendering(window.contentItem)
        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= 3, 15000)
    }

    // Before any correction exists: "Stop" while the room step is paused abandons the correction.
    function test_1b_stopWhilePausedAbandons() {
        startRoomStep()
        click("pauseButton")
        controls.check(RecordState.StateRoomCorrectionPaused)
        compare(item("stepButton").text, "Stop")
        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateIdle)
        verify(!QMLAudio.audioMeasuring)
        compare(QMLAudio.correctionName, "")
        controls.check(RecordState.StateIdle)
        compare(item("roomCustomTimerItem").text, "00:00:00")
        compare(cellText(0, 1), "", "no room values")
        resetCorrectionButton()
    }

    // "Start" after a stopped room step that was not confirmed begins again from nothing.
    function test_1c_startDiscardsUnconfirmedRoomStep() {
        startRoomStep()
        tryVerify(() => QMLAudio.correctionModel.xMax >= 3, 10000)
        const spanBefore = QMLAudio.correctionModel.xMax
        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateRoomCorrectionDone)
        tryVerify(() => cellText(0, 1) !== "", 5000, "the room values are previewed")

        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        controls.check(RecordState.StateRoomCorrection)
        verify(QMLAudio.correctionModel.rowCount() <= 1, "the chart starts again: " + QMLAudio.correctionModel.rowCount())
        for (let row = 1; row < 7; ++row)
            compare(cellText(0, row), "", "row " + row + " emptied")
        compare(cellText(0, 0), "31", "the band row stays")
        // The new step counts from its own first point.
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= 2, 10000)
        verify(QMLAudio.correctionModel.xMax < spanBefore, QMLAudio.correctionModel.xMax + " < " + spanBefore)
        compare(QMLAudio.correctionModel.data(QMLAudio.correctionModel.index(0, 0)), 0)
        click("pauseButton")
        resetCorrectionButton()
        compare(QMLAudio.correctionName, "")
    }

    // The operator's whole run, step by step through the page's own buttons.
    function test_2_roomAndConsoleCorrection() {
        resetCorrectionButton()
        const button = item("correctionButton")
        const label = item("roomCustomTimerItem")
        const table = item("tableView")
        const graph = item("graphView")
        compare(button.text, "Start Correction")
        mouseClick(button)
        verify(button.checked)
        compare(button.text, "Cancel")
        compare(QMLAudio.recordState, RecordState.StateIdle)
        controls.check(RecordState.StateIdle)
        compare(label.text, "00:00:00")

        // Room step: the chart gains points, the time counts up.
        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        controls.check(RecordState.StateRoomCorrection)
        verify(!button.enabled, "no cancel while the step runs")
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= 3, 15000)
        tryVerify(() => seconds(label.text) >= 2, 5000, label.text)
        verify(graph.visible)

        click("pauseButton")
        compare(QMLAudio.recordState, RecordState.StateRoomCorrectionPaused)
        controls.check(RecordState.StateRoomCorrectionPaused)
        compare(label.text, "00:00:00")
        verify(button.enabled, "a paused step can be cancelled")
        const beforePause = QMLAudio.correctionModel.rowCount()

        // Resumed at another level, so that the curves move.
        verify(TestHooks.playSine(125, -24))
        click("pauseButton")
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= beforePause + 4, 15000)
        tryVerify(() => QMLAudio.correctionModel.xMax >= 4, 5000)
        compare(item("lAeqLineSeries").count, QMLAudio.correctionModel.rowCount())
        compare(item("lCeqLineSeries").count, QMLAudio.correctionModel.rowCount())
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "chart-landscape-dark")
        AppSettings.baseSettings.darkModeEnabled = false
        window.width = 720
        window.height = 1280
        tryCompare(window.page, "height", 1280)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "chart-portrait-light")
        AppSettings.baseSettings.darkModeEnabled = true
        window.width = 1280
        window.height = 720
        tryCompare(window.page, "height", 720)

        // Stop: the preview of the room values, the table again.
        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateRoomCorrectionDone)
        controls.check(RecordState.StateRoomCorrectionDone)
        compare(label.text, "00:00:00")
        tryVerify(() => table.itemAtCell(Qt.point(0, 1)) && table.itemAtCell(Qt.point(0, 1)).contentItem.text !== "")

        // The dialog refused changes nothing; confirmed, the console step follows.
        click("applyButton")
        const dialog = item("confirmationDialog")
        tryCompare(dialog, "opened", true)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "dialog-room-values")
        mouseClick(item("confirmNoButton"))
        tryCompare(dialog, "visible", false)
        compare(QMLAudio.recordState, RecordState.StateRoomCorrectionDone)
        confirm()
        compare(QMLAudio.recordState, RecordState.StateRoomCorrectionValidated)
        controls.check(RecordState.StateRoomCorrectionValidated)
        verify(button.checked)
        compare(label.text, "00:00:30")

        // Console step: counts down; "Stop" ends it at once with the seconds measured so far.
        verify(TestHooks.playSine(1000, -36))
        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateConsoleCorrection)
        controls.check(RecordState.StateConsoleCorrection)
        verify(!button.enabled, "no cancel while the step runs")
        tryVerify(() => seconds(label.text) <= 26, 15000, label.text)
        click("stepButton")
        compare(QMLAudio.recordState, RecordState.StateConsoleCorrectionDone)
        controls.check(RecordState.StateConsoleCorrectionDone)
        verify(!QMLAudio.audioMeasuring)

        // Confirmed: the correction is validated first, then the button unchecked.
        const unchecked = Spy.on(testCase, button, "checkedChanged")
        events = []
        recording = true
        const noteUnchecked = () => { if (!button.checked) testCase.events = testCase.events.concat(["unchecked"]) }
        button.checkedChanged.connect(noteUnchecked)
        confirm()
        button.checkedChanged.disconnect(noteUnchecked)
        recording = false
        compare(events, [RecordState.StateReadyForMeasurement, "unchecked"])
        compare(unchecked.count, 1)
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        verify(QMLAudio.correctionName !== "")

        // The resting view with the correction in force.
        verify(!button.checked)
        compare(button.text, "Start Correction")
        verify(item("bar").visible)
        compare(item("stackLayout").currentIndex, 0)
        for (let r = 0; r < 7; ++r)
            for (let c = 0; c < 10; ++c)
                verify(table.itemAtCell(Qt.point(c, r)).contentItem.text !== "", "cell " + r + "," + c)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "table-after-correction-landscape-dark")

        // The chart tab shows the room step's curves.
        mouseClick(item("chartTab"))
        compare(item("stackLayout").currentIndex, 1)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "chart-tab-after-correction")
        mouseClick(item("tableTab"))
        compare(item("stackLayout").currentIndex, 0)
    }

    // The published states and the unchecking of the correction button, in the order they happen,
    // while `recording` is on.
    property bool recording: false
    property var events: []
    Connections {
        target: QMLAudio
        enabled: testCase.recording
        function onRecordStateChanged() { testCase.events = testCase.events.concat([QMLAudio.recordState]) }
    }

    // With a correction in force: checking keeps it; a measurement leaves nothing to start.
    function test_3_readyAndMeasurement() {
        const button = item("correctionButton")
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        mouseClick(button)
        verify(button.checked)
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        controls.check(RecordState.StateReadyForMeasurement)

        QMLAudio.recordMode = RecordMode.ModeRehearsals
        compare(QMLAudio.recordState, RecordState.StateMeasurement)
        controls.check(RecordState.StateMeasurement)
        verify(!button.enabled)
        verify(!item("stepButton").enabled, "no start while measuring")

        QMLAudio.recordMode = RecordMode.ModeUndefined
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        mouseClick(button)
        verify(!button.checked)
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
    }

    // A tab chosen by hand stays until the next change of state, which shows its own page again;
    // and again after a second choice (the page binds the tab bar anew each time).
    function test_4_chosenTabOverruledByNextState() {
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        const stack = item("stackLayout")
        compare(stack.currentIndex, 0)
        for (let round = 0; round < 2; ++round) {
            mouseClick(item("chartTab"))
            compare(stack.currentIndex, 1, "round " + round)
            QMLAudio.recordMode = RecordMode.ModeRehearsals
            compare(QMLAudio.recordState, RecordState.StateMeasurement)
            compare(stack.currentIndex, 0, "overruled, round " + round)
            compare(item("bar").currentIndex, 0)
            QMLAudio.recordMode = RecordMode.ModeUndefined
            compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
            compare(stack.currentIndex, 0)
        }
    }
}
