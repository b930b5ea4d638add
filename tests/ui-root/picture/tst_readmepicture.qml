import QtQuick
import QtQuick.Controls
import QtTest
import EngineAPI
import TestSupport
import "../root"

// The README's picture: the real root document over the real objects, measuring a concert on the
// virtual microphone, made the same on every run and compared with the picture kept in the
// repository, so that the README shows the window as it is.
//
// What would change from one run to the next is fixed: the signal repeats exactly every second
// (so every measured second gives the same levels, and the correction exactly 3 dB), the
// microphone's sensitivity is set rather than calibrated, the window's size, theme and language are
// stored settings, the clock shows a set time, the picture is taken the moment the elapsed time
// reads 00:00:20, and the record button shows its signal colour instead of blinking.
RootFixture {
    id: testCase
    name: "ReadmePicture"

    readonly property url keptPicture: Qt.resolvedUrl("../../../doc/window-measuring.png")
    readonly property string refreshCommand:
        "tools/buildroot cmake --build --preset dev --target readme_picture"
    // One tone per octave band, the bass loudest, as at the mixing desk during a concert. The levels
    // put every read-out near a whole decibel (LAeq 100 dB, LCeq 112 dB, 3 dB of them the room's
    // correction), so that the picture never depends on a last digit.
    readonly property var frequencies: [32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000]
    readonly property var consoleDbfs: [-24.13, -20.22, -23.82, -29.3, -34.72, -39.97, -36.51, -39.51, -43.51,
                                        -49.51]
    readonly property real roomGainDb: 3
    readonly property real sensitivityDbfs: -36
    // Qt.UserRole + 3 and + 6 of the microphone list.
    readonly property int calibratedRole: 259
    readonly property int sensitivityRole: 262

    // Qt Quick draws text from distance fields, whose glyph edges come out slightly different from
    // one run to the next, in dev and ci builds alike (with native text rendering two runs give the
    // same pixels): up to 730 of the 1024000 pixels, by up to 13 of 255. A change one can see moves
    // pixels by far more, or many more of them.
    readonly property int tolerance: 32
    readonly property int tolerancePixels: 2000

    property string madePicture: ""

    function roomDbfs(): var {
        return consoleDbfs.map(level => level + roomGainDb)
    }

    function initTestCase() {
        settings.locale = "en_EN"
        settings.darkModeEnabled = true
        settings.displayBottomToolBarEnabled = true
        settings.windowX = 0
        settings.windowY = 0
        settings.windowWidth = 1280
        settings.windowHeight = 800
        settings.windowVisibility = Window.Windowed
        AppSettings.establishment = "Le Club"
        AppSettings.addRoom("Grande salle")
        AppSettings.concertModeEnabled = true
        AppSettings.recordTimerEnabled = false
        AppSettings.initialized = true
    }

    // The microphone set up and the room corrected, as the settings and correction pages do it.
    function prepareMeasurement() {
        QMLAudio.refresh()
        tryVerify(() => QMLAudio.deviceIndex >= 0, 20000, "the virtual microphone is selected")
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, sensitivityDbfs, sensitivityRole))
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, true, calibratedRole))

        verify(TestHooks.playTones(frequencies, roomDbfs()))
        QMLAudio.recordState = RecordState.StateRoomCorrection
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= 6, 20000, "room seconds")
        QMLAudio.recordState = RecordState.StateRoomCorrectionDone
        QMLAudio.recordState = RecordState.StateRoomCorrectionValidated
        verify(TestHooks.playTones(frequencies, consoleDbfs))
        QMLAudio.recordState = RecordState.StateConsoleCorrection
        compare(QMLAudio.recordState, RecordState.StateConsoleCorrection)
        // The controller ends the console step itself after its 30 s.
        tryCompare(QMLAudio, "recordState", RecordState.StateConsoleCorrectionDone, 45000)
        QMLAudio.recordState = RecordState.StateReadyForMeasurement
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        verify(QMLAudio.correctionName !== "", "a correction is in use")
    }

    // A level the window shows as a whole number: far enough from a half that the same signal
    // always shows the same number.
    function verifyShown(tile: var, level: real, name: string) {
        verify(isFinite(level) && level > 0, name + ": " + level)
        verify(Math.abs(level - Math.round(level)) < 0.4,
               name + " = " + level + " lies near a half decibel: set the tones' levels again")
        compare(tile.measureValue, String(Math.round(level)), name)
    }

    // Runs first (test functions run in name order).
    function test_1_windowMeasuring() {
        prepareMeasurement()
        // The clock set before the window draws its first frame: no other time ever shows.
        const component = Qt.createComponent(rootUrl)
        verify(component.status === Component.Ready, component.errorString())
        const root = createTemporaryObject(component, testCase)
        verify(root !== null)
        const header = child(root, "headerToolBar")
        child(header, "clockTimer").running = false
        header.currentTime = "14/06/2025\n22:30"
        tryCompare(root, "visible", true)
        waitForRendering(root.contentItem)
        makeReady(root)
        showPage(root, 3)

        QMLAudio.eventName = "Concert"
        QMLAudio.recordMode = RecordMode.ModeConcert
        compare(QMLAudio.recordState, RecordState.StateMeasurement)
        verify(QMLAudio.audioRecording)
        const record = child(header, "recordButton")
        verify(record.visible)
        verify(!child(header, "statusButton").visible, "nothing missing before a measurement")
        record.blinking = false
        tryVerify(() => !record.blinkRunning, 5000, "the record button's blink ends its cycle")

        const elapsed = child(header, "customCustomTimerItem")
        tryCompare(elapsed, "text", "00:00:20", 40000)
        // From here to the picture nothing runs but this function: the window stays as it is.
        // Every measured second was the same: the fifteen-minute levels are the one-second ones.
        fuzzyCompare(QMLAudio.slowLAeq, QMLAudio.fastLAeq, 0.01)
        fuzzyCompare(QMLAudio.slowLCeq, QMLAudio.fastLCeq, 0.01)
        verifyShown(child(root, "slowLAeq"), QMLAudio.slowLAeq, "LAeq")
        verifyShown(child(root, "slowLCeq"), QMLAudio.slowLCeq, "LCeq")
        verifyShown(child(root, "fastLAeq"), QMLAudio.fastLAeq, "LAeq 1 s")
        verifyShown(child(root, "fastLCeq"), QMLAudio.fastLCeq, "LCeq 1 s")
        const bandsA = child(root, "bandsLAeq")
        const bandsC = child(root, "bandsLCeq")
        for (let band = 0; band < 3; ++band) {
            verifyShown(child(bandsC, "band" + band), QMLAudio.octaveCSpectrums[band], "C band " + band)
            verifyShown(child(bandsA, "band" + (band + 3)), QMLAudio.octaveASpectrums[band + 3],
                        "A band " + (band + 3))
        }
        for (const raw of [QMLAudio.rawLAeq, QMLAudio.rawLCeq])
            verify(Math.abs(raw - Math.round(raw)) < 0.4, "raw level " + raw + " lies near a half decibel")
        // Below the maxima: LAeq within 3 dB of its maximum, LCeq well below.
        compare(QMLAudio.slowLAeqThemeIndex, 2)
        compare(QMLAudio.slowLCeqThemeIndex, 1)
        madePicture = TestHooks.saveWindow(root, "window-measuring")
        verify(madePicture !== "")

        QMLAudio.recordMode = RecordMode.ModeUndefined
        verify(!QMLAudio.audioRecording)
    }

    function test_2_readmeShowsIt() {
        verify(madePicture !== "", "the picture was made")
        if (TestHooks.refreshingPictures)
            skip("the picture is being refreshed: " + madePicture + " goes into doc/")
        const difference = TestHooks.imageDifference(keptPicture, madePicture, tolerance, tolerancePixels)
        verify(difference === "", "doc/window-measuring.png is not what the window shows now (" + difference
               + "; the new picture: " + madePicture + "); refresh it: " + refreshCommand)
    }
}
