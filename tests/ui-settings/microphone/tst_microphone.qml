import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import zelmora
import TestSupport

// The microphone panel on the virtual "UMM" microphone: selection in step with the controller,
// the serial number saved at each keystroke, the range line, and a calibration against the 94 dB
// sine (a 1 kHz sine 20 dB below full scale stands for the calibrator) with its progress.
TestCase {
    id: testCase

    name: "Microphone"
    when: windowShown
    // A TestCase is invisible by default; what it holds must show and take the mouse.
    visible: true
    width: 700
    height: 500

    property MicroSettingsItem panel

    Component {
        id: panelComponent

        Pane {
            property alias panel: microSettings

            width: testCase.width
            height: testCase.height

            MicroSettingsItem {
                id: microSettings

                anchors.fill: parent
            }
        }
    }

    Component {
        id: pageComponent

        SettingsPage {
            width: 1280
            height: 800
        }
    }

    function initTestCase() {
        verify(TestHooks.playSine(1000, -20))
        QMLAudio.refresh()
        tryVerify(() => QMLAudioInputModel.rowCount() > 0, 20000, "the virtual microphone is offered")
        QMLAudio.deviceIndex = 0
    }

    // Every test starts from the first microphone, calibrated at -30 dBFS, nothing running.
    function init() {
        if (QMLAudio.calibrationStarted)
            QMLAudio.cancelCalibration()
        QMLAudio.deviceIndex = 0
        compare(QMLAudio.deviceIndex, 0)
        verify(QMLAudioInputModel.set(0, -30, Qt.UserRole + 6))
        verify(QMLAudioInputModel.set(0, true, Qt.UserRole + 3))
        // The previous test's panel is deleted later; it must not cover this one.
        wait(0)
        const pane = createTemporaryObject(panelComponent, testCase)
        verify(pane !== null)
        panel = pane.panel
        waitForRendering(pane)
    }

    function named(name) {
        const found = Find.byName(panel, name)
        verify(found !== null, name)
        return found
    }
    function combo() {
        return Find.find(panel, i => i.textRole === "name")
    }
    function serialField() {
        return Find.find(panel, i => i.placeholderText === "SN°")
    }
    function calibrationButton() {
        return Find.find(panel, i => i.checkable === true && (i.text === "Start Calibration" || i.text === "Cancel"))
    }
    function refreshButton() {
        return Find.find(panel, i => i.icon !== undefined && String(i.icon.source).indexOf("sync_black") >= 0)
    }
    function progressBar() {
        return Find.find(panel, i => i.to === 10000 && i.indeterminate !== undefined)
    }
    function busyIndicator() {
        return Find.find(panel, i => i.running !== undefined && i.text === undefined)
    }
    function stateLabel() {
        return Find.find(panel, i => i.text === "Waiting Calibrator At 94dB..." || i.text === "Calibrating...")
    }

    // A calibration cancelled, from a calibrated microphone and from one never calibrated: while it
    // runs and after the cancel the data show the previous calibration and sensitivity (a cancelled
    // run changes nothing); the progress hides at once and the next start waits again.
    function test_calibrationCancelled_data() {
        return [
            { tag: "calibrated before", calibrated: true },
            { tag: "never calibrated", calibrated: false }
        ]
    }
    function test_calibrationCancelled(data) {
        verify(QMLAudioInputModel.set(0, data.calibrated, Qt.UserRole + 3))
        const line = named("calibrationLabel").text
        verify(data.calibrated ? line.startsWith("Last Calibration : ") : line === "Not Calibrated", line)
        const button = calibrationButton()
        verify(button.enabled)
        mouseClick(button)
        verify(QMLAudio.calibrationStarted)
        compare(button.text, "Cancel")
        compare(named("calibrationLabel").text, line)
        verify(Find.byText(panel, "-30.000 dBFS") !== null, "the sensitivity stays while it runs")
        verify(!combo().enabled, "no other microphone while calibrating")
        verify(!refreshButton().enabled)
        verify(serialField().enabled)
        verify(busyIndicator().visible)
        compare(stateLabel().text, "Waiting Calibrator At 94dB...")
        verify(stateLabel().visible)

        tryVerify(() => progressBar().visible, 15000, "the level reads 94 dB")
        verify(!busyIndicator().visible)
        compare(stateLabel().text, "Calibrating...")
        compare(named("calibrationLabel").text, line)
        if (data.calibrated) {
            waitForRendering(panel)
            verify(TestHooks.saveScreenshot(panel.parent, "microphone-recalibrating") !== "")
        }
        mouseClick(button)
        verify(!QMLAudio.calibrationStarted)
        verify(!progressBar().visible)
        verify(!busyIndicator().visible)
        verify(!stateLabel().visible)
        compare(button.text, "Start Calibration")
        compare(named("calibrationLabel").text, line)
        verify(Find.byText(panel, "-30.000 dBFS") !== null, "the sensitivity is kept")
        compare(QMLAudioInputModel.get(0).calibrated, data.calibrated)
        verify(combo().enabled)

        mouseClick(button)
        verify(QMLAudio.calibrationStarted)
        verify(busyIndicator().visible)
        verify(!progressBar().visible)
        compare(stateLabel().text, "Waiting Calibrator At 94dB...")
        mouseClick(button)
        verify(!QMLAudio.calibrationStarted)
    }

    // The busy indicator runs only while it shows: Material's indicator animates (and has the window
    // draw every frame) whenever it runs, even under a hidden parent.
    function test_busyIndicatorRunsOnlyWhileShown() {
        const busy = busyIndicator()
        verify(!busy.visible)
        verify(!busy.running, "nothing to wait for")
        mouseClick(calibrationButton())
        verify(QMLAudio.calibrationStarted)
        verify(busy.visible)
        verify(busy.running)
        panel.parent.visible = false
        verify(!busy.visible)
        verify(!busy.running, "hidden with its panel")
        panel.parent.visible = true
        verify(busy.running, "shown again")
        QMLAudio.cancelCalibration()
        verify(!busy.running)
    }

    // A full calibration of a calibrated microphone: the previous calibration shows while it runs,
    // then "Calibration OK" and the new one.
    function test_calibration() {
        const messages = Spy.on(testCase, AppMgr, "messageChanged")
        const before = named("calibrationLabel").text
        verify(before.startsWith("Last Calibration : "), before)
        const button = calibrationButton()
        mouseClick(button)
        verify(QMLAudio.calibrationStarted)
        compare(stateLabel().text, "Waiting Calibrator At 94dB...")
        tryVerify(() => progressBar().visible, 15000)
        compare(named("calibrationLabel").text, before)
        waitForRendering(panel)
        verify(TestHooks.saveScreenshot(panel.parent, "microphone-calibrating") !== "")
        tryVerify(() => messages.signalArguments.some(args => args[0] === "Calibration OK"), 25000)
        verify(!QMLAudio.calibrationStarted)
        compare(button.text, "Start Calibration")
        verify(!progressBar().visible)
        verify(!busyIndicator().visible)
        verify(!stateLabel().visible)
        const line = named("calibrationLabel").text
        const today = Qt.formatDate(new Date(), "dd/MM/yyyy")
        verify(line.startsWith("Last Calibration : " + today), line)
        verify(/ \d\d:\d\d:\d\d$/.test(line), line)
        verify(QMLAudioInputModel.get(QMLAudio.deviceIndex).calibrated)
        // The sensitivity found shows at once.
        const sensitivity = QMLAudioInputModel.get(QMLAudio.deviceIndex).sensitivity
        verify(Find.byText(panel, sensitivity.toFixed(3) + " dBFS") !== null, sensitivity.toFixed(3))
    }

    function test_deviceSelectionInStep() {
        const box = combo()
        compare(box.currentIndex, QMLAudio.deviceIndex)
        QMLAudio.deviceIndex = -1
        compare(box.currentIndex, -1)
        compare(box.displayText, "")
        verify(!serialField().enabled)
        compare(serialField().text, "")
        verify(!calibrationButton().enabled)
        verify(named("calibrationLabel") === null || !named("calibrationLabel").visible)

        box.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(box.currentIndex, 0)
        compare(QMLAudio.deviceIndex, 0)
        compare(box.displayText, QMLAudioInputModel.get(0).name)
        verify(serialField().enabled)
        verify(calibrationButton().enabled)
        verify(named("calibrationLabel").visible)
    }

    // Audio capture for a measurement locks the choice and the calibration; the settings page
    // locks its record-mode section and leaves the others usable.
    function test_measuringDisablesControls() {
        const page = createTemporaryObject(pageComponent, testCase)
        waitForRendering(page)
        verify(QMLAudioInputModel.get(QMLAudio.deviceIndex).calibrated)
        QMLAudio.audioMeasuring = true
        verify(QMLAudio.audioMeasuring)
        const header = Find.find(page, i => i.title === "Record Mode")
        verify(!header.parent.enabled)
        verify(!Find.byText(page, "Concert").enabled)
        verify(Find.byText(page, "Reset Settings").enabled)
        verify(Find.byText(page, "Invert LA/LCeqs").enabled)
        verify(!combo().enabled)
        verify(!calibrationButton().enabled)
        verify(serialField().enabled)
        verify(refreshButton().enabled)
        QMLAudio.audioMeasuring = false
        verify(header.parent.enabled)
        verify(combo().enabled)
        verify(calibrationButton().enabled)
    }

    function test_range() {
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, -30, Qt.UserRole + 6))
        compare(QMLAudioInputModel.get(QMLAudio.deviceIndex).sampleSize, 16)
        // 16 bits at -30 dBFS: 123.979 dB at full scale, 98.093 dB of dynamic range (65536 steps
        // of a sine's RMS), so 25.9 dB -> 124.0 dB, raised by the fixed gain of the microphone's
        // kind (20 dB for the virtual one, which is of the MM-6 kind).
        const gain = QMLAudio.getRange(16, -30)[1] - 123.97940008672037
        verify(Math.abs(gain) < 1e-9 || Math.abs(gain - 20) < 1e-9 || Math.abs(gain - 24) < 1e-9, gain)
        compare(named("rangeLabel").text, (25.886 + gain).toFixed(1) + " dB -> " + (123.979 + gain).toFixed(1) + " dB")
        verify(Find.byText(panel, "-30.000 dBFS") !== null)
    }

    function test_screenshots_data() {
        return [
            { tag: "dark", dark: true, header: true },
            { tag: "light", dark: false, header: true },
            { tag: "no title pane", dark: true, header: false },
        ]
    }
    function test_screenshots(data) {
        panel.parent.Material.theme = data.dark ? Material.Dark : Material.Light
        panel.headerBarVisible = data.header
        waitForRendering(panel)
        if (!data.header)
            compare(Find.byText(panel, "Device").y, 0, "the panel starts with the Device label")
        verify(TestHooks.saveScreenshot(panel.parent, "microphone-" + data.tag.replace(/ /g, "-")) !== "")
    }

    function test_serialSavedAtEachKeystroke() {
        const field = serialField()
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        compare(QMLAudioInputModel.get(QMLAudio.deviceIndex).serial, "")
        const typed = "1234567"
        for (let i = 0; i < typed.length; ++i) {
            keyClick(typed[i])
            compare(QMLAudioInputModel.get(QMLAudio.deviceIndex).serial, typed.slice(0, i + 1))
        }
        keyClick("8")
        compare(field.text, typed, "seven digits at most")
        keyClick(Qt.Key_A)
        compare(field.text, typed, "digits only")

        // Another selection shows that microphone's number; back again, this one's.
        QMLAudio.deviceIndex = -1
        compare(field.text, "")
        QMLAudio.deviceIndex = 0
        compare(field.text, typed)
        compare(QMLAudioInputModel.get(0).serial, typed)
    }
}
