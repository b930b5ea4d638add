import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import EngineAPI
import zelmora
import TestSupport

// The measurement page and the floating window on the real controller measuring the virtual
// microphone: calibrated on a 1 kHz sine taken as the 94 dB reference, corrected, then a concert
// with the same sine 10 dB lower, which measures 84 dB.
TestCase {
    id: testCase
    name: "LiveLevels"
    when: windowShown

    readonly property real calibrationPeakDbfs: -20
    readonly property string measuredLevel: "84"

    Component {
        id: pageComponent
        ApplicationWindow {
            readonly property MeasurementPage page: measurementPage
            width: 1280
            height: 720
            visible: true
            Material.theme: Material.Dark
            Pane {
                anchors.fill: parent
                padding: 0
                MeasurementPage {
                    id: measurementPage
                    anchors.fill: parent
                }
            }
        }
    }

    Component {
        id: widgetComponent
        MeasurementWidgetItem {
            width: 640
            height: 400
            visible: true
            // The window's background behind the content, for the screenshot.
            Rectangle {
                parent: contentItem
                anchors.fill: parent
                z: -1
                color: Material.background
            }
        }
    }

    SignalSpy {
        id: slowLAeqSpy
        target: QMLAudio
        signalName: "slowLAeqChanged"
    }

    function item(root, name) {
        const found = findChild(root, name)
        verify(found !== null, name)
        return found
    }

    // Calibration and a short room and console correction, driven as the pages drive them.
    function prepareMeasurement() {
        AppSettings.establishment = "Le Club"
        AppSettings.addRoom("Main Hall")
        tryVerify(() => QMLAudio.deviceIndex >= 0, 10000, "the virtual microphone is listed")

        verify(TestHooks.playSine(1000, calibrationPeakDbfs))
        verify(QMLAudio.startCalibration())
        verify(QMLAudio.calibrationStarted)
        tryVerify(() => !QMLAudio.calibrationStarted, 40000, "calibration ends")
        verify(QMLAudioInputModel.get(QMLAudio.deviceIndex).calibrated, "calibrated")

        verify(TestHooks.playSine(1000, calibrationPeakDbfs - 10))
        QMLAudio.recordState = RecordState.StateRoomCorrection
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= 6, 20000, "room seconds")
        QMLAudio.recordState = RecordState.StateRoomCorrectionDone
        QMLAudio.recordState = RecordState.StateRoomCorrectionValidated
        compare(QMLAudio.recordState, RecordState.StateRoomCorrectionValidated)
        QMLAudio.recordState = RecordState.StateConsoleCorrection
        compare(QMLAudio.recordState, RecordState.StateConsoleCorrection)
        // The controller ends the console step itself after its 30 s.
        tryCompare(QMLAudio, "recordState", RecordState.StateConsoleCorrectionDone, 45000)
        QMLAudio.recordState = RecordState.StateReadyForMeasurement
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
    }

    function test_concertLevels() {
        prepareMeasurement()
        const window = createTemporaryObject(pageComponent, testCase)
        const widget = createTemporaryObject(widgetComponent, testCase)
        verify(window !== null && widget !== null)
        const page = window.page
        const pageTile = item(page, "slowLAeq")
        const widgetLAeq = item(widget.contentItem, "laeqTile")
        const widgetLCeq = item(widget.contentItem, "lceqTile")

        QMLAudio.eventName = "Sine"
        slowLAeqSpy.clear()
        QMLAudio.recordMode = RecordMode.ModeConcert
        compare(QMLAudio.recordState, RecordState.StateMeasurement)
        verify(QMLAudio.audioRecording)

        // Past the first, partly filled second the controller publishes 84 dB; the page shows it
        // within 2 s, and the window shows the controller's fifteen-minute values.
        tryVerify(() => slowLAeqSpy.count > 0 && Math.round(QMLAudio.slowLAeq) === 84, 10000,
                  "slow LAeq published at 84 dB")
        tryCompare(pageTile, "measureValue", measuredLevel, 2000)
        compare(widgetLAeq.measureValue, String(Math.round(QMLAudio.slowLAeq)))
        compare(widgetLCeq.measureValue, String(Math.round(QMLAudio.slowLCeq)))
        compare(widgetLAeq.measureValue, measuredLevel)
        compare(widgetLCeq.measureValue, measuredLevel)
        // Far below the maxima: the low level colour, on the page and in the window.
        compare(QMLAudio.slowLAeqThemeIndex, 1)
        verify(Qt.colorEqual(pageTile.measureColor, AppSettings.lowLevelColor))
        verify(Qt.colorEqual(widgetLAeq.measureColor, AppSettings.lowLevelColor))
        compare(item(page, "fastLAeq").measureValue, measuredLevel)
        compare(item(item(page, "bandsLAeq"), "band5").measureValue, measuredLevel)
        compare(item(page, "labelsLAeq").texts[2], "Raw (1s) : 84 dBA")

        // 4 dB lower: the one-second read-outs follow within a few seconds, and both views keep
        // showing the slow levels the controller publishes.
        verify(TestHooks.playSine(1000, calibrationPeakDbfs - 14))
        tryCompare(item(page, "fastLAeq"), "measureValue", "80", 5000)
        const labelsLCeq = item(page, "labelsLCeq")
        tryVerify(() => labelsLCeq.texts[2] === "Raw (1s) : 80 dBC", 2000, labelsLCeq.texts[2])
        compare(pageTile.measureValue, String(Math.round(QMLAudio.slowLAeq)))
        compare(widgetLAeq.measureValue, String(Math.round(QMLAudio.slowLAeq)))
        compare(widgetLCeq.measureValue, String(Math.round(QMLAudio.slowLCeq)))

        verify(TestHooks.saveScreenshot(page.parent.parent, "page-live") !== "")
        verify(TestHooks.saveScreenshot(widget.contentItem, "widget-live") !== "")

        // Exact zeros, as from a muted microphone: those seconds are not measured, the page says
        // so in a row of its own above the levels while they last, and the fifteen-minute level
        // stays that of the measured seconds. The signal back, the warning goes by itself.
        verify(TestHooks.playSilence())
        tryVerify(() => QMLAudio.noSignal, 10000, "the warning comes")
        const warning = item(page, "noSignalBanner")
        verify(warning.visible)
        compare(warning.text, "No signal from the microphone: these seconds are not measured")
        verify(QMLAudio.audioRecording)
        compare(pageTile.measureValue, String(Math.round(QMLAudio.slowLAeq)))
        verify(isFinite(QMLAudio.slowLAeq))
        const topTile = item(page, AppSettings.invertDBValues ? "slowLAeq" : "slowLCeq")
        verify(waitForPolish(window))
        fuzzyCompare(warning.width, page.width, 0.5)
        verify(warning.y + warning.height <= topTile.y + 0.5, "above the top row")
        waitForRendering(window.contentItem)
        verify(TestHooks.saveWindow(window, "page-no-signal-landscape-dark") !== "")
        window.Material.theme = Material.Light
        waitForRendering(window.contentItem)
        verify(TestHooks.saveWindow(window, "page-no-signal-landscape-light") !== "")
        // A page opened in portrait while the warning lasts shows it too, wrapped to its width.
        const portrait = createTemporaryObject(pageComponent, testCase, { width: 600, height: 1000 })
        verify(portrait !== null)
        const portraitWarning = item(portrait.page, "noSignalBanner")
        tryVerify(() => portraitWarning.visible, 2000)
        verify(waitForPolish(portrait))
        verify(portraitWarning.width <= portrait.page.width + 0.5)
        waitForRendering(portrait.contentItem)
        verify(TestHooks.saveWindow(portrait, "page-no-signal-portrait-dark") !== "")
        portrait.destroy()
        verify(TestHooks.playSine(1000, calibrationPeakDbfs - 14))
        tryVerify(() => !QMLAudio.noSignal, 10000, "the warning goes")
        tryVerify(() => !warning.visible, 2000)
        verify(QMLAudio.audioRecording)

        // Switched off: the levels return to 0 in the style's colour.
        QMLAudio.recordMode = RecordMode.ModeUndefined
        verify(!QMLAudio.audioMeasuring)
        compare(pageTile.measureValue, "0")
        compare(widgetLAeq.measureValue, "0")
        verify(Qt.colorEqual(pageTile.measureColor, pageTile.Material.foreground))
    }
}
