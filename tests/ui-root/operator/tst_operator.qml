import QtQuick
import QtQuick.Controls
import QtTest
import EngineAPI
import TestSupport
import "../root"

// The whole interface as an operator uses it, on the virtual display and the virtual microphone:
// first start without settings, set-up, calibration on the 94 dB sine, a short correction, a
// concert, the levels shown, a record line and the first point of the chart, then what is on the
// disk. Each step leaves a screenshot. The virtual microphone plays a 1 kHz sine; its level in
// dBFS stands for the sound in the room.
RootFixture {
    id: testCase
    name: "Operator"

    // The calibrator's 94 dB, then the room louder than the console by 6 dB, then the concert.
    readonly property real calibratorDbfs: -20
    readonly property real roomDbfs: -20
    readonly property real consoleDbfs: -26
    readonly property real concertDbfs: -30
    readonly property string eventName: "Concert_du_soir"
    property var root: null
    property int shot: 0

    function step(name: string) {
        ++shot
        showPage(root, root.currentIndex)
        screenshot(root, (shot < 10 ? "0" : "") + shot + "-" + name)
    }

    // The operator reads the message shown and presses Ok; the texts read so far.
    property var messagesRead: []
    function acknowledgeMessage(): string {
        const dialog = child(root, "infoDialog")
        if (!dialog.opened)
            return ""
        const text = child(root, "infoText").text
        messagesRead.push(text)
        mouseClick(child(root, "infoOkButton"))
        tryCompare(dialog, "visible", false)
        return text
    }

    function clickNamed(name: string) {
        const item = child(root, name)
        tryVerify(() => item.visible && item.enabled, 10000, name + " usable")
        mouseClick(item)
    }

    // 1. No settings yet: the wizard is up and the measurement window hidden.
    function firstStart() {
        compare(AppSettings.initialized, false)
        // A fresh home: nothing measured, corrected or recorded yet.
        compare(TestHooks.homeFiles("musiccalibration_*.txt"), [])
        compare(TestHooks.homeFiles("Measurements_*.txt"), [])
        root = openRoot()
        makeReady(root)
        compare(root.currentIndex, 3)
        compare(child(root, "measurementWindow").visible, false)
        step("first-start")
    }

    // 2. The wizard: language, establishment, one room, the microphone, then "Validate".
    // Its pages and dialogs lie in the window's overlay; the profile page holds fields of the
    // same names, so only what shows counts.
    function shownInOverlay(name: string): var {
        return Find.find(root.Overlay.overlay, i => i.objectName === name && i.visible)
    }
    function wizardItem(name: string): var {
        tryVerify(() => shownInOverlay(name) !== null, 10000, name + " shown")
        return shownInOverlay(name)
    }
    // The item once its popup has opened (as a person waits for it) and it is enabled.
    function wizardUsable(name: string): var {
        const item = wizardItem(name)
        Popups.opened(testCase, Find.popupOf(item), root, 10000, "the popup of " + name)
        tryVerify(() => item.enabled, 10000, name + " enabled")
        return item
    }
    function wizardClick(name: string) {
        mouseClick(wizardUsable(name))
    }
    function wizardNext() {
        wizardClick("setupNextButton")
        const pages = wizardItem("setupSwipeView")
        tryVerify(() => Math.abs(pages.currentItem.mapToItem(pages, 0, 0).x - pages.leftPadding) < 0.5,
                  5000, "wizard page settled")
    }
    function setUp() {
        QMLAudio.refresh()
        tryVerify(() => QMLAudioInputModel.rowCount() > 0, 20000, "the virtual microphone is offered")
        compare(child(root, "setupView").visible, true)

        // Language: English, as the language selector stores it.
        AppSettings.baseSettings.locale = "en_EN"
        AppMgr.locale = Qt.locale("en_EN")
        compare(wizardItem("setupHeaderBar").title, "1/4 : Language Selection")
        wizardNext()

        const form = [["establishmentNameTextField", "Le Club"], ["streetNameTextField", "1 rue de la Musique"],
                      ["postalCodeTextField", "75011"], ["cityTextField", "Paris"], ["countryTextField", "France"]]
        for (const [name, text] of form) {
            const field = wizardItem(name)
            field.clear()
            field.insert(0, text)
        }
        wizardNext()

        wizardClick("addConfigurationButton")
        // (The dialog gives its field the focus; whether the shared display makes this window the
        // active one is not the wizard's doing, so the text goes in directly.)
        wizardUsable("roomNameTextField").insert(0, "Grande salle")
        wizardClick("roomNameAddButton")
        tryCompare(AppSettings, "roomIndex", 0)
        wizardNext()

        // The microphone panel's choice: the virtual microphone.
        compare(wizardItem("setupHeaderBar").title, "4/4 : Microphone Settings")
        QMLAudio.deviceIndex = 0
        wizardClick("setupValidateButton")
        wizardClick("setupYesButton")
        tryCompare(AppSettings, "initialized", true)
        compare(AppSettings.establishment, "Le Club")
        compare(AppSettings.city, "Paris")

        tryCompare(child(root, "measurementWindow"), "visible", true)
        tryCompare(child(root, "setupView"), "visible", false)
        step("set-up-done")
    }

    // 3. The header's calibration request: the Settings page first, then the calibration, which
    // ends on the 94 dB sine.
    function calibrate() {
        verify(TestHooks.playSine(1000, calibratorDbfs))
        const order = []
        const onPage = () => order.push("page " + root.currentIndex)
        const onCalibration = () => order.push("calibration " + QMLAudio.calibrationStarted)
        root.currentIndexChanged.connect(onPage)
        QMLAudio.calibrationStartedChanged.connect(onCalibration)
        child(root, "headerToolBar").requestCalibration()
        root.currentIndexChanged.disconnect(onPage)
        QMLAudio.calibrationStartedChanged.disconnect(onCalibration)
        compare(order, ["page 1", "calibration true"])
        step("calibrating")
        tryVerify(() => !QMLAudio.calibrationStarted, 60000, "calibration over")
        verify(QMLAudioInputModel.get(QMLAudio.deviceIndex).calibrated)
        tryCompare(child(root, "infoDialog"), "opened", true)
        step("calibrated")
        compare(acknowledgeMessage(), "Calibration OK")
    }

    // 4. A short correction: some seconds in the room, the console phase that the controller ends
    // after 30 s, validated. The correction page's buttons make these requests; until the page is
    // built they are written here as the page writes them.
    function correct() {
        const header = child(root, "headerToolBar")
        header.requestCorrection()
        compare(root.currentIndex, 2)
        verify(TestHooks.playSine(1000, roomDbfs))
        QMLAudio.recordState = RecordState.StateRoomCorrection
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        tryVerify(() => QMLAudio.elapsedTime >= 5000, 20000, "five seconds in the room")
        step("room-correction")
        QMLAudio.recordState = RecordState.StateRoomCorrectionDone
        QMLAudio.recordState = RecordState.StateRoomCorrectionValidated
        compare(QMLAudio.recordState, RecordState.StateRoomCorrectionValidated)

        verify(TestHooks.playSine(1000, consoleDbfs))
        QMLAudio.recordState = RecordState.StateConsoleCorrection
        compare(QMLAudio.recordState, RecordState.StateConsoleCorrection)
        tryCompare(QMLAudio, "recordState", RecordState.StateConsoleCorrectionDone, 60000)
        QMLAudio.recordState = RecordState.StateReadyForMeasurement
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        step("correction-done")
    }

    // 5. A concert from the header: its dialog, an event name, Ok.
    function startConcert() {
        compare(acknowledgeMessage(), "", "no message during the correction: " + messagesRead)
        AppSettings.concertModeEnabled = true
        verify(TestHooks.playSine(1000, concertDbfs))
        clickNamed("recordButton")
        const dialog = child(root, "startMeasurementDialog")
        tryCompare(dialog, "opened", true)
        const field = child(root, "eventNameTextField")
        field.forceActiveFocus()
        field.insert(0, eventName)
        compare(field.text, eventName)
        step("new-concert")
        clickNamed("concertOkButton")
        tryCompare(dialog, "visible", false)
        tryCompare(QMLAudio, "audioRecording", true, 10000)
        compare(QMLAudio.recordMode, RecordMode.ModeConcert)
        compare(root.currentIndex, 3)
    }

    // 6. The level shown: the concert's 84 dB plus the 6 dB that the room adds to the console.
    function levelsShown() {
        const tile = child(root, "slowLAeq")
        tryCompare(tile, "measureValue", "90", 20000)
        compare(child(child(root, "measurementWindow"), "laeqTile").measureValue, "90")
        step("measuring")
    }

    // 7. A minute later: the first record line and the chart's first point.
    function aMinuteLater() {
        tryVerify(() => TestHooks.homeFiles("Measurements_*_" + eventName + ".txt").length === 1, 10000,
                  "record file created")
        const record = TestHooks.homeFiles("Measurements_*_" + eventName + ".txt")[0]
        const header = TestHooks.readLatin1(record)
        tryVerify(() => TestHooks.readLatin1(record).length > header.length, 100000, "a record line")
        tryVerify(() => QMLRealTimeModel.rowCount() > 0, 30000, "a point on the chart")
        root.currentIndex = 4
        tryCompare(child(root, "mainSwipeView"), "currentIndex", 4)
        step("real-time")
        return record
    }

    // 8. The concert stopped from the header, and what stays on the disk.
    function filesOnDisk(record: string) {
        clickNamed("recordButton")
        tryCompare(child(root, "confirmationDialog"), "opened", true)
        clickNamed("stopYesButton")
        tryCompare(QMLAudio, "audioRecording", false, 10000)
        const ini = TestHooks.homeFiles("VESKARO.ini")
        compare(ini.length, 1)
        // The settings reach their file from the event loop.
        tryVerify(() => String(TestHooks.iniValue(ini[0], "General/Initialized")) === "true", 10000)
        compare(TestHooks.iniValue(ini[0], "Information/Establishment"), "Le Club")
        compare(TestHooks.homeFiles("musiccalibration_*.txt").length, 1)
        // The header, the minute's line at the corrected level and the summary of the one line.
        const text = TestHooks.readLatin1(record)
        verify(text.includes("Concert," + eventName), text)
        // The minute's LAeq and the fifteen-minute LAeq: 90 dB within 0.05 dB. Calibration, room,
        // console and concert are the same 1 kHz sine through the same chain, so its errors cancel
        // but for the A weighting's few thousandths of a dB at 1 kHz, what the filters' start adds
        // to the first second of the minute, and the file's two decimals; a fault in the
        // calibration or the correction moves the level by tenths of a dB or more.
        const line = /\n\d\d:\d\d:\d\d\.\d+,0,(\d+\.\d\d),(\d+\.\d\d),/.exec(text)
        verify(line !== null, text)
        fuzzyCompare(Number(line[1]), 90, 0.05, "LAeq over the minute: " + line[0])
        fuzzyCompare(Number(line[2]), 90, 0.05, "LAeq over fifteen minutes: " + line[0])
        verify(/\nNbLignes,[1-9]\n/.test(text), text)
        step("stopped")
    }

    function test_operatorRun() {
        firstStart()
        setUp()
        calibrate()
        correct()
        startConcert()
        levelsShown()
        filesOnDisk(aMinuteLater())
    }
}
