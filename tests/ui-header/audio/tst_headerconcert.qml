import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import CommonUI
import EngineAPI
import TestSupport
import "../common"
import "../common/blinkcolour.js" as Blink

// The header tool bar over the real controller measuring the virtual microphone: the status steps
// before a measurement, a concert started and stopped through its dialogs, a rehearsal.
TestCase {
    id: testCase
    name: "HeaderConcert"
    when: windowShown
    width: 200
    height: 100

    property var window: null

    Component {
        id: windowComponent
        BarWindow {
            width: 1280
            height: 720
        }
    }

    function cell(name) {
        const item = findChild(window.bar, name)
        verify(item, name)
        return item
    }

    function setCalibrated(calibrated) {
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, calibrated, 259))
    }

    function initTestCase() {
        AppSettings.establishment = "Le Club"
        AppSettings.addRoom("Grande salle")
        QMLAudio.refresh()
        tryVerify(() => QMLAudio.deviceIndex >= 0, 10000, "the virtual microphone is found")
        window = windowComponent.createObject(testCase)
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        QMLAudio.recordMode = RecordMode.ModeUndefined
        window.destroy()
    }

    // Runs first (test functions run in name order): the steps before a measurement, each shown by
    // the status button, then a short correction with the real console step.
    function test_1_statusBeforeAMeasurement() {
        const status = cell("statusButton")
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, -30.0, 262))
        setCalibrated(false)
        compare(QMLAudio.correctionName, "")

        const calibration = Spy.on(testCase, window.bar, "requestCalibration")
        const correction = Spy.on(testCase, window.bar, "requestCorrection")
        const microphone = Spy.on(testCase, window.bar, "requestMicrophone")
        const rows = [
            { calibrated: false, text: "Calibration Needed", icon: "settings_black_24dp", signal: calibration },
            { calibrated: true, text: "Correction Needed", icon: "graphic_eq_black_24dp", signal: correction }
        ]
        for (const row of rows) {
            setCalibrated(row.calibrated)
            verify(status.visible, row.text)
            compare(status.text, row.text)
            compare(status.ToolTip.text, row.text)
            compare(status.signalColor, Material.color(Material.Yellow))
            verify(status.blinkRunning)
            verify(String(status.icon.source).endsWith(row.icon), status.icon.source)
            mouseMove(window.contentItem, window.width - 5, window.height - 5)
            for (const dark of [true, false]) {
                window.dark = dark
                const shot = "blink-" + (row.calibrated ? "correction" : "calibration") + (dark ? "-dark" : "-light")
                Blink.verifyDrawnBlink(testCase, status, () => status.Material.foreground, window.bar.Material.background,
                                       Material.color(Material.Yellow), shot)
                Blink.waitWellIntoCycle(testCase, () => status.Material.foreground, window.bar.Material.background,
                                        Material.color(Material.Yellow))
                TestHooks.saveScreenshot(window.frame, shot)
            }
            window.dark = true
            mouseClick(status)
            compare(row.signal.count, 1, row.text)
        }
        compare(microphone.count, 0)
        verify(!QMLAudio.calibrationStarted, "the bar asks for a calibration, it starts none")
        verify(!cell("recordButton").visible)

        // A short correction: a few room seconds, then the console step's 30 s.
        QMLAudio.recordState = RecordState.StateRoomCorrection
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        verify(!cell("devicesComboxBox").enabled, "no room change while measuring")
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= 3, 15000)
        QMLAudio.recordState = RecordState.StateRoomCorrectionDone
        QMLAudio.recordState = RecordState.StateRoomCorrectionValidated
        QMLAudio.recordState = RecordState.StateConsoleCorrection
        compare(QMLAudio.recordState, RecordState.StateConsoleCorrection)
        tryCompare(QMLAudio, "recordState", RecordState.StateConsoleCorrectionDone, 45000)
        QMLAudio.recordState = RecordState.StateReadyForMeasurement
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        verify(QMLAudio.correctionName !== "")
        verify(!status.visible, "nothing missing")
        verify(cell("recordButton").visible)
        verify(cell("rehearsalButton").visible)
        verify(cell("devicesComboxBox").enabled)
    }

    function test_2_statusTable_data() {
        return [
            { tag: "no microphone, landscape", device: -1, calibrated: true, landscape: true,
              visible: true, text: "Microphone Not Found", color: Material.Orange, icon: "settings_black_24dp",
              request: "requestMicrophone" },
            { tag: "no microphone, portrait", device: -1, calibrated: true, landscape: false,
              visible: true, text: "Microphone Not Found", color: Material.Orange, icon: "settings_black_24dp",
              request: "requestMicrophone" },
            { tag: "not calibrated, portrait", device: 0, calibrated: false, landscape: false,
              visible: true, text: "", tip: "Calibration Needed", color: Material.Yellow,
              icon: "settings_black_24dp", request: "requestCalibration" },
            { tag: "calibrated with correction", device: 0, calibrated: true, landscape: true, visible: false }
        ]
    }
    function test_2_statusTable(data) {
        window.width = data.landscape ? 1280 : 600
        window.height = data.landscape ? 720 : 1000
        tryCompare(window.bar, "landscape", data.landscape)
        QMLAudio.deviceIndex = data.device
        if (data.device >= 0)
            setCalibrated(data.calibrated)
        const status = cell("statusButton")
        compare(status.visible, data.visible)
        if (data.visible) {
            compare(status.text, data.text)
            compare(status.ToolTip.text, data.tip || data.text)
            compare(status.signalColor, Material.color(data.color))
            verify(String(status.icon.source).endsWith(data.icon))
            verify(status.blinkRunning)
            const request = Spy.on(testCase, window.bar, data.request)
            mouseClick(status)
            compare(request.count, 1)
        } else {
            // The other cells share the status button's width.
            const record = cell("recordButton")
            const clock = cell("clockLabel")
            fuzzyCompare(record.width, clock.width, 1)
        }
        QMLAudio.deviceIndex = 0
        setCalibrated(true)
        tryCompare(QMLAudio, "recordState", RecordState.StateReadyForMeasurement, 5000)
    }

    // What the status button draws after each change of state and of theme while it blinks: the
    // colours of the new state over the background of the theme shown, from the next step on, not
    // those of the cycle under way.
    function test_2a_statusBlinkDrawnAfterEachChange() {
        window.width = 1280
        window.height = 720
        tryCompare(window.bar, "landscape", true)
        mouseMove(window.contentItem, window.width - 5, window.height - 5)
        const status = cell("statusButton")
        const orange = Material.color(Material.Orange)
        const yellow = Material.color(Material.Yellow)
        const rows = [
            { what: "microphone not found, dark", dark: true, device: -1, calibrated: true, color: orange,
              shot: "blink-no-microphone-dark" },
            { what: "calibration needed, dark", dark: true, device: 0, calibrated: false, color: yellow,
              shot: "blink-changed-calibration-dark" },
            { what: "calibration needed, light", dark: false, device: 0, calibrated: false, color: yellow,
              shot: "blink-changed-calibration-light" },
            { what: "microphone not found, light", dark: false, device: -1, calibrated: false, color: orange,
              shot: "blink-no-microphone-light" }
        ]
        for (const row of rows) {
            window.dark = row.dark
            QMLAudio.deviceIndex = row.device
            if (row.device >= 0)
                setCalibrated(row.calibrated)
            verify(status.visible, row.what)
            Blink.verifyDrawnBlink(testCase, status, () => status.Material.foreground, window.bar.Material.background, row.color, row.what)
            Blink.waitWellIntoCycle(testCase, () => status.Material.foreground, window.bar.Material.background, row.color)
            TestHooks.saveScreenshot(window.frame, row.shot)
        }
        window.dark = true
        QMLAudio.deviceIndex = 0
        setCalibrated(true)
        tryCompare(QMLAudio, "recordState", RecordState.StateReadyForMeasurement, 5000)
        verify(!status.visible)
    }

    function test_3_concertStartAndStop() {
        window.width = 1280
        window.height = 720
        AppSettings.concertModeEnabled = true
        AppSettings.recordTimerEnabled = false
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        const record = cell("recordButton")
        const rehearsal = cell("rehearsalButton")
        const elapsed = cell("customCustomTimerItem")
        verify(!elapsed.visible)
        compare(record.text, "Concert")
        verify(String(record.icon.source).endsWith("fiber_manual_record_alt_black_24dp.svg"))
        const measure = Spy.on(testCase, window.bar, "requestMeasure")

        mouseClick(record)
        const dialog = cell("startMeasurementDialog")
        tryCompare(dialog, "opened", true)
        const field = cell("eventNameTextField")
        verify(field.focus)
        // Inserted as the input method hands text over (key events would go to whichever window of
        // the shared display is active).
        for (const ch of "Soirée")
            field.insert(field.cursorPosition, ch)
        compare(cell("eventNameTextField").text, "Soirée")
        mouseClick(cell("concertOkButton"))
        tryCompare(dialog, "visible", false)
        compare(measure.count, 1)
        compare(QMLAudio.recordMode, RecordMode.ModeConcert)
        compare(QMLAudio.eventName, "Soirée")
        tryVerify(() => QMLAudio.audioMeasuring && QMLAudio.audioRecording, 5000)
        compare(QMLAudio.recordState, RecordState.StateMeasurement)

        verify(record.visible)
        verify(!rehearsal.visible)
        verify(record.blinkRunning)
        verify(!rehearsal.blinkRunning, "hidden, the rehearsal button does not blink")
        compare(record.signalColor, Material.color(Material.Red))
        verify(String(record.icon.source).endsWith("fiber_manual_record_black_24dp.svg"))
        verify(elapsed.visible)
        compare(elapsed.Material.foreground, Material.color(Material.Red))
        verify(!cell("devicesComboxBox").enabled)
        tryVerify(() => QMLAudio.elapsedTime >= 1000, 5000)
        compare(elapsed.text, window.bar.elapsedText(QMLAudio.elapsedTime))
        verify(elapsed.text !== "00:00:00")
        mouseMove(window.contentItem, window.width - 5, window.height - 5)
        for (const dark of [true, false]) {
            window.dark = dark
            const red = Material.color(Material.Red)
            Blink.verifyDrawnBlink(testCase, record, () => record.Material.foreground, window.bar.Material.background, red, "recording")
            Blink.waitWellIntoCycle(testCase, () => record.Material.foreground, window.bar.Material.background, red)
            TestHooks.saveScreenshot(window.frame, "blink-recording-" + (dark ? "dark" : "light"))
        }
        window.dark = true
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "bar-recording-landscape")

        // "Stop measuring": No changes nothing, Yes stops.
        mouseClick(record)
        const stop = cell("confirmationDialog")
        tryCompare(stop, "opened", true)
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(stop.contentItem.parent, "stop-measuring-dark")
        mouseClick(cell("stopNoButton"))
        tryCompare(stop, "visible", false)
        verify(QMLAudio.audioRecording)
        mouseClick(record)
        tryCompare(stop, "opened", true)
        mouseClick(cell("stopYesButton"))
        tryCompare(stop, "visible", false)
        compare(QMLAudio.recordMode, RecordMode.ModeUndefined)
        verify(!QMLAudio.audioRecording)
        verify(!QMLAudio.audioMeasuring)
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        verify(rehearsal.visible)
        verify(!elapsed.visible)
        verify(String(record.icon.source).endsWith("fiber_manual_record_alt_black_24dp.svg"))
        tryVerify(() => !record.blinkRunning, 1500, "the running cycle completes, then the blinking stops")
        compare(record.Material.foreground, Material.color(Material.Red))
    }

    function test_4_rehearsal() {
        window.width = 600
        window.height = 1000
        tryCompare(window.bar, "landscape", false)
        const record = cell("recordButton")
        const rehearsal = cell("rehearsalButton")
        compare(rehearsal.text, "", "icons only in portrait")
        compare(rehearsal.ToolTip.text, "Rehersals")
        mouseClick(rehearsal)
        compare(QMLAudio.recordMode, RecordMode.ModeRehearsals)
        tryVerify(() => QMLAudio.audioMeasuring, 5000)
        verify(!QMLAudio.audioRecording)
        verify(!record.visible)
        verify(rehearsal.blinkRunning)
        verify(String(rehearsal.icon.source).endsWith("mic_black_24dp.svg"))
        const elapsed = cell("customCustomTimerItem")
        verify(elapsed.visible)
        compare(elapsed.Material.foreground, Material.color(Material.Green))
        mouseMove(window.contentItem, window.width - 5, window.height - 5)
        for (const dark of [true, false]) {
            window.dark = dark
            const green = Material.color(Material.Green)
            Blink.verifyDrawnBlink(testCase, rehearsal, () => rehearsal.Material.foreground, window.bar.Material.background, green, "rehearsal")
            Blink.waitWellIntoCycle(testCase, () => rehearsal.Material.foreground, window.bar.Material.background, green)
            TestHooks.saveScreenshot(window.frame, "blink-rehearsal-" + (dark ? "dark" : "light"))
        }
        window.dark = true
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(window.frame, "bar-rehearsal-portrait")

        // Exact zeros, as from a muted microphone: a blinking warning while they last, an icon
        // with its tool tip in portrait, the text beside it in landscape; measuring goes on.
        const noSignal = cell("noSignalButton")
        verify(!noSignal.visible)
        verify(TestHooks.playSilence())
        tryVerify(() => noSignal.visible, 10000, "the warning comes")
        verify(QMLAudio.audioMeasuring)
        compare(noSignal.text, "")
        compare(noSignal.ToolTip.text, "No signal from the microphone: these seconds are not measured")
        verify(noSignal.blinkRunning)
        for (const dark of [true, false]) {
            window.dark = dark
            Blink.waitWellIntoCycle(testCase, () => noSignal.Material.foreground, window.bar.Material.background,
                                    Material.color(Material.Orange))
            TestHooks.saveScreenshot(window.frame, "bar-no-signal-portrait-" + (dark ? "dark" : "light"))
        }
        window.width = 1280
        window.height = 720
        tryCompare(window.bar, "landscape", true)
        compare(noSignal.text, "No Signal")
        for (const dark of [true, false]) {
            window.dark = dark
            Blink.waitWellIntoCycle(testCase, () => noSignal.Material.foreground, window.bar.Material.background,
                                    Material.color(Material.Orange))
            TestHooks.saveScreenshot(window.frame, "bar-no-signal-landscape-" + (dark ? "dark" : "light"))
        }
        window.dark = true
        verify(TestHooks.playSine(1000, -30))
        tryVerify(() => !noSignal.visible, 10000, "the warning goes")
        verify(QMLAudio.audioMeasuring)
        mouseClick(rehearsal)
        compare(QMLAudio.recordMode, RecordMode.ModeUndefined)
        verify(!QMLAudio.audioMeasuring)
        verify(record.visible)
        verify(String(rehearsal.icon.source).endsWith("mic_alt_off_black_24dp.svg"))
        tryVerify(() => !rehearsal.blinkRunning, 1500)
    }
}
