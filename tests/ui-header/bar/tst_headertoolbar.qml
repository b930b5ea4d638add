import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import CommonUI
import EngineAPI
import TestSupport
import "../common"
import "../common/blinkcolour.js" as Blink

// The header tool bar with the real controller and settings, no microphone attached.
TestCase {
    id: testCase
    name: "HeaderToolBar"
    when: windowShown
    width: 200
    height: 100

    Component {
        id: windowComponent
        BarWindow {}
    }

    // Every foreground a button takes, in order.
    Component {
        id: foregroundRecorder
        Connections {
            required property Item button
            property var values: []
            target: button ? button.Material : null
            // A copy: a colour read from a property would follow it.
            function onForegroundChanged() {
                const c = button.Material.foreground
                values.push(Qt.rgba(c.r, c.g, c.b, c.a))
            }
        }
    }

    function createWindow(width, height, dark) {
        const window = createTemporaryObject(windowComponent, testCase,
                                             { width: width, height: height, dark: dark === undefined ? true : dark })
        verify(window)
        waitForRendering(window.contentItem)
        return window
    }

    function cell(window, name) {
        const item = findChild(window.bar, name)
        verify(item, name)
        return item
    }

    function init() {
        AppSettings.concertModeEnabled = true
        AppSettings.recordTimerEnabled = false
        QMLAudio.recordMode = RecordMode.ModeUndefined
    }

    function test_clockText() {
        const window = createTemporaryObject(windowComponent, testCase, { width: 1000, height: 600 })
        compare(window.bar.currentTime, "", "empty until the clock first fires")
        tryVerify(() => window.bar.currentTime !== "", 2000)
        verify(/^\d\d\/\d\d\/\d{4}\n\d\d:\d\d$/.test(window.bar.currentTime), window.bar.currentTime)
        const now = new Date()
        const expected = [Qt.formatDateTime(now, "dd/MM/yyyy\nhh:mm"),
                          Qt.formatDateTime(new Date(now.getTime() - 60000), "dd/MM/yyyy\nhh:mm")]
        verify(expected.indexOf(window.bar.currentTime) >= 0, window.bar.currentTime)
        compare(cell(window, "clockLabel").text, window.bar.currentTime)
    }

    function test_elapsedText_data() {
        return [
            { tag: "one hour, two minutes, five seconds", ms: 3725000, text: "01:02:05" },
            { tag: "nothing measured", ms: 0, text: "00:00:00" },
            { tag: "last second of the day", ms: 86399999, text: "23:59:59" },
            { tag: "a whole day is no time of day", ms: 86400000, text: "--:--:--" },
            { tag: "timer not running", ms: -1, text: "--:--:--" }
        ]
    }
    function test_elapsedText(data) {
        const window = createWindow(1000, 600)
        compare(window.bar.elapsedText(data.ms), data.text)
    }

    function test_elapsedReadOutWithTheTimerSwitchOn() {
        const window = createWindow(1000, 600)
        const elapsed = cell(window, "customCustomTimerItem")
        verify(!elapsed.visible, "hidden while nothing is measured and the timer is off")
        AppSettings.recordTimerEnabled = true
        verify(elapsed.visible)
        compare(elapsed.text, "00:00:00")
        compare(elapsed.Material.foreground, Material.color(Material.Green))
    }

    function test_recordCells_data() {
        const U = RecordMode.ModeUndefined, A = RecordMode.ModeAutomatic, C = RecordMode.ModeConcert,
              R = RecordMode.ModeRehearsals
        const idle = RecordState.StateIdle, ready = RecordState.StateReadyForMeasurement,
              measuring = RecordState.StateMeasurement, room = RecordState.StateRoomCorrection
        // cells: elapsed shown/colour, record shown/colour/filled+blinking, rehearsal shown/blinking
        return [
            { tag: "no correction yet", mode: U, state: idle, rec: false, meas: false, timer: false,
              elapsed: false, record: false, rehearsal: false },
            { tag: "correction running", mode: U, state: room, rec: false, meas: true, timer: false,
              elapsed: false, record: false, rehearsal: false },
            { tag: "ready", mode: U, state: ready, rec: false, meas: false, timer: false,
              elapsed: false, record: true, recordColor: Material.Red, rehearsal: true, rehearsalBlinks: false },
            { tag: "ready, timer on", mode: U, state: ready, rec: false, meas: false, timer: true,
              elapsed: true, elapsedColor: Material.Green, record: true, recordColor: Material.Yellow,
              rehearsal: true, rehearsalBlinks: false },
            { tag: "rehearsal", mode: R, state: measuring, rec: false, meas: true, timer: false,
              elapsed: true, elapsedColor: Material.Green, record: false, rehearsal: true, rehearsalBlinks: true },
            { tag: "rehearsal refused", mode: R, state: ready, rec: false, meas: false, timer: false,
              elapsed: false, record: false, rehearsal: true, rehearsalBlinks: false },
            { tag: "concert scheduled", mode: C, state: ready, rec: false, meas: false, timer: true,
              elapsed: true, elapsedColor: Material.Yellow, record: true, recordColor: Material.Yellow,
              recordBlinks: false, rehearsal: false },
            { tag: "concert recording", mode: C, state: measuring, rec: true, meas: true, timer: false,
              elapsed: true, elapsedColor: Material.Red, record: true, recordColor: Material.Red,
              recordBlinks: true, rehearsal: false },
            { tag: "concert recording, timer on again", mode: C, state: measuring, rec: true, meas: true, timer: true,
              elapsed: true, elapsedColor: Material.Red, record: true, recordColor: Material.Red,
              recordBlinks: true, rehearsal: false },
            { tag: "automatic not recording", mode: A, state: measuring, rec: false, meas: true, timer: false,
              elapsed: true, elapsedColor: Material.Red, record: true, recordColor: Material.Red,
              recordBlinks: false, rehearsal: false },
            { tag: "automatic not recording, timer on", mode: A, state: measuring, rec: false, meas: true, timer: true,
              elapsed: true, elapsedColor: Material.Yellow, record: true, recordColor: Material.Yellow,
              recordBlinks: false, rehearsal: false },
            { tag: "automatic recording", mode: A, state: measuring, rec: true, meas: true, timer: false,
              elapsed: true, elapsedColor: Material.Red, record: true, recordColor: Material.Red,
              recordBlinks: true, rehearsal: false }
        ]
    }
    function test_recordCells(data) {
        const window = createWindow(1000, 600)
        const cells = window.bar.recordCells(data.mode, data.state, data.rec, data.meas, data.timer)
        compare(cells.elapsedVisible, data.elapsed, "elapsed shown")
        if (data.elapsedColor !== undefined)
            compare(cells.elapsedColor, data.elapsedColor, "elapsed colour")
        compare(cells.recordVisible, data.record, "record shown")
        if (data.record) {
            compare(cells.recordColor, data.recordColor, "record colour")
            compare(cells.recordBlinks, data.rec, "record blinks while recording")
            compare(cells.recordFilled, data.rec, "filled icon while recording")
        }
        compare(cells.rehearsalVisible, data.rehearsal, "rehearsal shown")
        if (data.rehearsal) {
            compare(cells.rehearsalBlinks, data.rehearsalBlinks, "rehearsal blinks")
            compare(cells.rehearsalMicOn, data.meas, "microphone icon while measuring")
        }
    }

    function test_noMicrophone_data() {
        return [
            { tag: "landscape", width: 1000, height: 600 },
            { tag: "portrait", width: 600, height: 1000 },
            { tag: "square counts as portrait", width: 700, height: 700 }
        ]
    }
    function test_noMicrophone(data) {
        compare(QMLAudio.deviceIndex, -1)
        const window = createWindow(data.width, data.height)
        const status = cell(window, "statusButton")
        verify(status.visible)
        compare(status.text, "Microphone Not Found", "shown in both orientations")
        compare(status.ToolTip.text, "Microphone Not Found")
        compare(status.signalColor, Material.color(Material.Orange))
        verify(String(status.icon.source).endsWith("settings_black_24dp"))
        verify(status.blinkRunning)
        compare(status.cycleDuration, 2000)
        compare(window.bar.landscape, data.width > data.height)
        verify(!cell(window, "recordButton").visible, "no measurement before a correction")
        verify(!cell(window, "rehearsalButton").visible)
        compare(cell(window, "audienceButton").text, window.bar.landscape ? "Adult Mode" : "")
        const microphone = Spy.on(testCase, window.bar, "requestMicrophone")
        const calibration = Spy.on(testCase, window.bar, "requestCalibration")
        mouseClick(status)
        compare(microphone.count, 1)
        compare(calibration.count, 0)
        verify(!QMLAudio.calibrationStarted, "the bar starts no calibration itself")
    }

    function test_statusBlinksFromTheBackground() {
        const window = createWindow(1000, 600)
        const status = cell(window, "statusButton")
        const background = window.bar.Material.background
        const orange = Material.color(Material.Orange)
        // The foreground passes from near the background to near orange within a cycle.
        tryVerify(() => Math.abs(status.Material.foreground.r - background.r) < 0.15
                         && Math.abs(status.Material.foreground.g - background.g) < 0.15, 2500)
        tryVerify(() => Math.abs(status.Material.foreground.r - orange.r) < 0.15
                         && Math.abs(status.Material.foreground.g - orange.g) < 0.15, 2500)
    }

    // The blink moves in steps, not at every frame: one whole cycle, from one return to the
    // background to the next, takes at most 2000 ms / 125 ms = 16 colours, each on the way from the
    // background to orange.
    function test_statusBlinksInSteps() {
        const window = createWindow(1000, 600)
        const status = cell(window, "statusButton")
        const rest = window.bar.Material.background
        const orange = Material.color(Material.Orange)
        const recorder = createTemporaryObject(foregroundRecorder, testCase, { button: status })
        const fromRest = c => Math.max(Math.abs(c.r - rest.r), Math.abs(c.g - rest.g), Math.abs(c.b - rest.b),
                                       Math.abs(c.a - rest.a))
        const returns = () => {
            const found = []
            for (let i = 1; i < recorder.values.length; ++i) {
                if (fromRest(recorder.values[i]) < fromRest(recorder.values[i - 1]))
                    found.push(i)
            }
            return found
        }
        tryVerify(() => returns().length >= 2, 7000, "two returns to the background")
        const found = returns()
        const cycle = recorder.values.slice(found[0], found[1])
        verify(cycle.length >= 4 && cycle.length <= 16, cycle.length + " colours in one cycle")
        for (const value of cycle) {
            const t = fromRest(value) / fromRest(orange)
            const expected = Qt.rgba(rest.r + (orange.r - rest.r) * t, rest.g + (orange.g - rest.g) * t,
                                     rest.b + (orange.b - rest.b) * t, rest.a + (orange.a - rest.a) * t)
            verify(Math.abs(value.r - expected.r) < 0.01 && Math.abs(value.g - expected.g) < 0.01
                   && Math.abs(value.b - expected.b) < 0.01 && Math.abs(value.a - expected.a) < 0.01,
                   value + " lies on the way from " + rest + " to " + orange)
        }
    }

    // What the status button draws while it blinks, in the dark theme, then in the light one after
    // a switch while a cycle runs: from the background of the theme shown to orange.
    function test_statusBlinkDrawnInTheThemeShown() {
        const window = createWindow(1000, 600, true)
        const status = cell(window, "statusButton")
        mouseMove(window.contentItem, window.width - 5, window.height - 5)
        const orange = Material.color(Material.Orange)
        const dark = Blink.copy(window.bar.Material.background)
        Blink.verifyDrawnBlink(testCase, status, () => status.Material.foreground, dark, orange, "dark")
        Blink.waitWellIntoCycle(testCase, () => status.Material.foreground, dark, orange)
        TestHooks.saveScreenshot(window.frame, "blink-no-microphone-dark")
        window.dark = false
        verify(!Qt.colorEqual(window.bar.Material.background, dark))
        Blink.verifyDrawnBlink(testCase, status, () => status.Material.foreground, window.bar.Material.background, orange, "light, after the switch")
        Blink.waitWellIntoCycle(testCase, () => status.Material.foreground, window.bar.Material.background, orange)
        TestHooks.saveScreenshot(window.frame, "blink-no-microphone-light")
        window.dark = true
        Blink.verifyDrawnBlink(testCase, status, () => status.Material.foreground, dark, orange, "dark again")
    }

    function test_audienceIndicator() {
        const window = createWindow(1000, 600)
        const audience = cell(window, "audienceButton")
        verify(audience.checked)
        verify(String(audience.icon.source).endsWith("measure_adult_on.svg"))
        AppSettings.adultModeEnabled = false
        compare(audience.text, "Child Mode")
        verify(String(audience.icon.source).endsWith("measure_adult_off.svg"))
        AppSettings.adultModeEnabled = true
        mouseClick(audience)
        verify(!audience.checked, "a click only toggles its look")
        verify(AppSettings.adultModeEnabled)
    }

    function test_menuButton() {
        const window = createWindow(1000, 600)
        const menu = cell(window, "menuButton")
        const combo = cell(window, "devicesComboxBox")
        verify(menu.visible)
        compare(menu.width, window.bar.height)
        const requests = Spy.on(testCase, window.bar, "requestMenu")
        mouseClick(menu)
        compare(requests.count, 1)
        AppSettings.baseSettings.displayMenuEnabled = false
        verify(!menu.visible)
        compare(combo.Layout.leftMargin, menu.width, "the room selector keeps its margin")
        AppSettings.baseSettings.displayMenuEnabled = true
    }

    function test_roomSelectorWritesOnlyTheUsersChoice() {
        while (QMLRoomModel.rowCount() > 0)
            AppSettings.removeRoom(0)
        AppSettings.addRoom("Grande salle")
        AppSettings.addRoom("Club")
        AppSettings.addRoom("Terrasse")
        compare(AppSettings.roomIndex, 2)
        const window = createWindow(1000, 600)
        const combo = cell(window, "devicesComboxBox")
        compare(combo.currentIndex, 2)
        compare(combo.currentText, "Terrasse")
        verify(combo.enabled)

        // Rooms changing elsewhere (a remote client): the box shows the stored room and writes none.
        const writes = Spy.on(testCase, AppSettings, "roomIndexChanged")
        AppSettings.removeRoom(0)
        compare(AppSettings.roomIndex, -1)
        compare(writes.count, 1)
        compare(combo.currentIndex, -1)
        AppSettings.roomIndex = 1
        writes.clear()
        AppSettings.addRoom("Cave")
        compare(AppSettings.roomIndex, 2)
        compare(combo.currentIndex, 2)
        compare(combo.currentText, "Cave")
        compare(writes.count, 1, "only the settings' own change")

        // The user's choice is written at once.
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const terrasse = combo.popup.contentItem.itemAtIndex(1)
        verify(terrasse)
        mouseClick(terrasse)
        tryCompare(combo.popup, "visible", false)
        compare(AppSettings.roomIndex, 1)
        compare(combo.currentText, "Terrasse")
    }

    function test_fullScreenActsOnClicksOnly() {
        const window = createWindow(1000, 600)
        const button = cell(window, "fullScreenButton")
        verify(button.visible)
        window.visibility = Window.Windowed
        verify(!button.checked)
        compare(button.ToolTip.text, "Fullscreen")
        mouseClick(button)
        compare(window.bar.visibility, Window.FullScreen)
        tryCompare(window, "visibility", Window.FullScreen)
        verify(button.checked)
        compare(button.ToolTip.text, "Exit Fullscreen")
        verify(String(button.icon.source).endsWith("fullscreen_exit_black_24dp.svg"))
        mouseClick(button)
        compare(window.bar.visibility, Window.Maximized, "leaving full screen by the button maximizes")
        verify(!button.checked)

        // The window changing by itself is shown, never overruled.
        window.visibility = Window.FullScreen
        tryVerify(() => button.checked)
        window.visibility = Window.Windowed
        tryVerify(() => !button.checked)
        wait(0)
        compare(window.bar.visibility, Window.Windowed)
        compare(window.visibility, Window.Windowed)
    }

    // --- "New Concert" ---------------------------------------------------------------------------

    function openNewConcert(window) {
        window.bar.openNewConcert()
        const dialog = cell(window, "startMeasurementDialog")
        tryCompare(dialog, "opened", true)
        return dialog
    }

    // Types into the event-name field as the input method hands text over: each character inserted
    // at the cursor through the field's validator, as a keystroke is. (Key events would go to whichever
    // window of the shared display is active.)
    function typeText(window, text) {
        const field = cell(window, "eventNameTextField")
        for (const ch of text)
            field.insert(field.cursorPosition, ch)
    }

    function test_eventNameValidator_data() {
        return [
            { tag: "accents and punctuation allowed", typed: "Fête de l'été_2-B", kept: "Fête de l'été_2-B" },
            { tag: "Latin-1 letters", typed: "ÀÖØöøÿÇñ", kept: "ÀÖØöøÿÇñ" },
            { tag: "31st character refused", typed: "abcdefghijklmnopqrstuvwxyz12345", kept: "abcdefghijklmnopqrstuvwxyz1234" },
            { tag: "slash refused", typed: "a/b", kept: "ab" },
            { tag: "dot refused", typed: "a.b", kept: "ab" },
            { tag: "multiplication and division signs refused", typed: "a×b÷c", kept: "abc" },
            { tag: "letters beyond Latin-1 refused", typed: "Łódź", kept: "ód" },
            { tag: "path characters refused", typed: "..\\x:*?", kept: "x" }
        ]
    }
    function test_eventNameValidator(data) {
        const window = createWindow(1000, 700)
        const dialog = openNewConcert(window)
        const field = cell(window, "eventNameTextField")
        verify(field.focus, "the event name takes the keyboard focus")
        typeText(window, data.typed)
        compare(field.text, data.kept)
        dialog.reject()
    }

    function test_openingKeepsTheNameOnlyWithTheTimer() {
        const window = createWindow(1000, 700)
        let dialog = openNewConcert(window)
        const field = cell(window, "eventNameTextField")
        const ok = cell(window, "concertOkButton")
        compare(field.text, "")
        verify(!ok.visible, "no concert without a name")
        typeText(window, "G")
        verify(ok.visible)
        mouseClick(cell(window, "concertCancelButton"))
        tryCompare(dialog, "visible", false)
        compare(QMLAudio.recordMode, RecordMode.ModeUndefined, "Cancel writes nothing")

        dialog = openNewConcert(window)
        compare(field.text, "", "emptied while the timer is off")
        typeText(window, "Gala")
        dialog.reject()
        tryCompare(dialog, "visible", false)
        AppSettings.recordTimerEnabled = true
        dialog = openNewConcert(window)
        compare(field.text, "Gala", "a scheduled concert keeps its name")
        verify(cell(window, "timerCheckBox").checked)
        dialog.reject()
    }

    function test_acceptOrder_data() {
        return [
            { tag: "concert", concert: true, name: "Gala",
              events: ["eventName:Gala", "recordMode:" + RecordMode.ModeConcert, "requestMeasure"] },
            { tag: "automatic", concert: false, name: "Bal",
              events: ["eventName:Bal", "eventName:", "recordMode:" + RecordMode.ModeAutomatic, "requestMeasure"] }
        ]
    }
    function test_acceptOrder(data) {
        AppSettings.concertModeEnabled = true
        const window = createWindow(1000, 700)
        const events = []
        const onName = () => events.push("eventName:" + QMLAudio.eventName)
        const onMode = () => events.push("recordMode:" + QMLAudio.recordMode)
        const onMeasure = () => events.push("requestMeasure")
        QMLAudio.eventNameChanged.connect(onName)
        QMLAudio.recordModeChanged.connect(onMode)
        window.bar.requestMeasure.connect(onMeasure)
        const dialog = openNewConcert(window)
        typeText(window, data.name)
        AppSettings.concertModeEnabled = data.concert
        compare(cell(window, "concertOkButton").visible, true)
        mouseClick(cell(window, "concertOkButton"))
        tryCompare(dialog, "visible", false)
        QMLAudio.eventNameChanged.disconnect(onName)
        QMLAudio.recordModeChanged.disconnect(onMode)
        window.bar.requestMeasure.disconnect(onMeasure)
        compare(events, data.events)
    }

    function test_automaticKindHasNoNameAndAlwaysOk() {
        AppSettings.concertModeEnabled = false
        const window = createWindow(1000, 700)
        const dialog = openNewConcert(window)
        verify(!cell(window, "eventNameTextField").visible)
        verify(!cell(window, "timerCheckBox").visible)
        verify(cell(window, "triggerValueBox").visible)
        verify(cell(window, "concertOkButton").visible, "Ok without a name in automatic mode")
        compare(cell(window, "recordButton").kindText, "Automatic")
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "new-automatic-dark")
        mouseClick(cell(window, "concertOkButton"))
        tryCompare(dialog, "visible", false)
        compare(QMLAudio.recordMode, RecordMode.ModeAutomatic)
        compare(QMLAudio.eventName, "")
    }

    function test_triggerBoxesClampWithoutWriting() {
        AppSettings.concertModeEnabled = false
        AppSettings.continuousModeTriggerValue = 60
        AppSettings.continuousModeTriggerTime = 45
        const window = createWindow(1000, 700)
        const valueBox = cell(window, "triggerValueBox")
        const timeBox = cell(window, "triggerTimeBox")
        compare(valueBox.value, 70)
        compare(timeBox.value, 30)
        compare(AppSettings.continuousModeTriggerValue, 60, "a clamped value is not written")
        compare(AppSettings.continuousModeTriggerTime, 45)
        const dialog = openNewConcert(window)
        mouseClick(valueBox.up.indicator)
        compare(AppSettings.continuousModeTriggerValue, 71)
        mouseClick(timeBox.down.indicator)
        compare(AppSettings.continuousModeTriggerTime, 29)
        dialog.reject()
        tryCompare(dialog, "visible", false)
        compare(AppSettings.continuousModeTriggerValue, 71, "Cancel keeps what was written")
        AppSettings.continuousModeTriggerValue = 75
        AppSettings.continuousModeTriggerTime = 5
    }

    function test_timerTimesAreStoredAsHhMm() {
        AppSettings.recordTimerStartTime = "21:30"
        AppSettings.recordTimerEndTime = "23:45"
        const window = createWindow(1000, 700)
        const start = cell(window, "startTimeLabel")
        const end = cell(window, "endTimeLabel")
        compare(start.text, "21:30")
        compare(end.text, "23:45")
        const dialog = openNewConcert(window)
        const timer = cell(window, "timerCheckBox")
        mouseClick(timer)
        verify(AppSettings.recordTimerEnabled, "the check box writes the switch")

        mouseClick(cell(window, "startTimeEditButton"))
        const picker = start.pickerDialog
        tryCompare(picker, "opened", true)
        const dial = findChild(picker, "timePicker")
        compare(dial.hours, 21)
        const face = findChild(dial, "contentContainer")
        const r = face.width / 2 - 20
        // 7 on the outer ring, then 5 minutes.
        mouseClick(face, face.width / 2 + r * Math.sin(210 * Math.PI / 180),
                   face.height / 2 - r * Math.cos(210 * Math.PI / 180))
        tryCompare(dial, "__effectiveMode", TimePicker.Mode.Minutes)
        mouseClick(face, face.width / 2 + r * Math.sin(30 * Math.PI / 180),
                   face.height / 2 - r * Math.cos(30 * Math.PI / 180))
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(picker.contentItem.parent, "new-concert-picker-dark")
        mouseClick(picker.standardButton(Dialog.Ok))
        tryCompare(picker, "visible", false)
        compare(AppSettings.recordTimerStartTime, "07:05")
        compare(start.text, "07:05")

        // A tap on the end time opens its picker; Cancel writes nothing.
        mouseClick(end)
        tryCompare(end.pickerDialog, "opened", true)
        mouseClick(end.pickerDialog.standardButton(Dialog.Cancel))
        tryCompare(end.pickerDialog, "visible", false)
        compare(AppSettings.recordTimerEndTime, "23:45")
        waitForRendering(window.contentItem)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "new-concert-dark")
        dialog.reject()
        AppSettings.recordTimerStartTime = "00:00"
        AppSettings.recordTimerEndTime = "00:00"
    }

    function test_screenshots_data() {
        return [
            { tag: "landscape-dark", width: 1280, height: 720, dark: true },
            { tag: "landscape-light", width: 1280, height: 720, dark: false },
            { tag: "portrait-dark", width: 600, height: 1000, dark: true },
            { tag: "portrait-light", width: 600, height: 1000, dark: false }
        ]
    }
    function test_screenshots(data) {
        AppSettings.recordTimerEnabled = true
        const window = createWindow(data.width, data.height, data.dark)
        tryVerify(() => window.bar.currentTime !== "", 2000)
        waitForRendering(window.bar)
        verify(TestHooks.saveScreenshot(window.frame, "bar-" + data.tag) !== "")
    }
}
