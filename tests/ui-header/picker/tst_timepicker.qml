import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import CommonUI
import TestSupport

// The clock-face picker and its dialog, driven by presses at computed places on the dial.
TestCase {
    id: testCase
    name: "TimePicker"
    when: windowShown
    width: 480
    height: 640

    // The test case itself is never shown: the pickers live in a window of their own.
    Window {
        id: stage
        visible: true
        width: 480
        height: 640
        Material.theme: Material.Dark
        color: Material.backgroundColor
    }

    Component {
        id: pickerComponent
        TimePicker {
            width: 250
            height: 250
            is24Hour: true
        }
    }

    Component {
        id: dialogComponent
        Item {
            property alias dialog: pickerDialog
            anchors.fill: parent
            TimePickerDialog {
                id: pickerDialog
                anchors.centerIn: parent
                is24Hour: true
            }
        }
    }

    function face(picker) {
        return findChild(picker, "contentContainer")
    }

    function labelOf(picker, index) {
        return findChild(picker, "dialLabel" + index)
    }

    // The point at angleDegrees clockwise from twelve o'clock, distance pixels from the centre.
    function pointAt(picker, angleDegrees, distance) {
        const f = face(picker)
        const a = angleDegrees * Math.PI / 180
        return { x: f.width / 2 + distance * Math.sin(a), y: f.height / 2 - distance * Math.cos(a) }
    }

    function press(picker, angleDegrees, distance) {
        const p = pointAt(picker, angleDegrees, distance)
        mousePress(face(picker), p.x, p.y)
        return p
    }

    function tap(picker, angleDegrees, distance) {
        const p = press(picker, angleDegrees, distance)
        mouseRelease(face(picker), p.x, p.y)
    }

    // A press at a point given by its offsets from the face centre (exact in whole pixels); check()
    // runs while it is held.
    function pressOffset(picker, dx, dy, check) {
        const f = face(picker)
        mousePress(f, f.width / 2 + dx, f.height / 2 + dy)
        check()
        mouseRelease(f, f.width / 2 + dx, f.height / 2 + dy)
    }

    function createPicker(properties) {
        const picker = createTemporaryObject(pickerComponent, stage.contentItem, properties || {})
        verify(picker)
        waitForRendering(picker)
        return picker
    }

    function test_hourPresses_data() {
        // The face has the radius 125: inner ring at 65, outer ring at 105, boundary at 85.
        return [
            { tag: "00:00 on the inner ring", angle: 0, distance: 65, value: 0, inner: true, hours: 0 },
            { tag: "12 on the outer ring", angle: 0, distance: 105, value: 0, inner: false, hours: 12 },
            { tag: "13 inside", angle: 30, distance: 65, value: 5, inner: true, hours: 13 },
            { tag: "1 outside", angle: 30, distance: 105, value: 5, inner: false, hours: 1 },
            { tag: "23 inside", angle: 330, distance: 60, value: 55, inner: true, hours: 23 },
            { tag: "just before twelve is 0, never 60", angle: 354, distance: 105, value: 0, inner: false, hours: 12 },
            { tag: "just before twelve inside", angle: 354, distance: 60, value: 0, inner: true, hours: 0 },
            { tag: "6 at the bottom", angle: 180, distance: 105, value: 30, inner: false, hours: 6 },
            { tag: "18 at the bottom", angle: 180, distance: 50, value: 30, inner: true, hours: 18 }
        ]
    }
    function test_hourPresses(data) {
        const picker = createPicker()
        const p = press(picker, data.angle, data.distance)
        compare(picker.__value, data.value)
        compare(picker.__is24HourValueSelected, data.inner)
        compare(picker.hours, data.hours)
        mouseRelease(face(picker), p.x, p.y)
        compare(picker.mode, TimePicker.Mode.Minutes, "the end of a press in Hours mode moves on to the minutes")
        compare(picker.hours, data.hours)
    }

    function test_boundaryBetweenRings_data() {
        return [
            { tag: "84 px is inner", dy: -84, hours: 0, inner: true },
            { tag: "85 px is outer", dy: -85, hours: 12, inner: false },
            { tag: "86 px is outer", dy: -86, hours: 12, inner: false },
            { tag: "inner below", dy: 84, hours: 18, inner: true },
            { tag: "outer below", dy: 86, hours: 6, inner: false }
        ]
    }
    function test_boundaryBetweenRings(data) {
        const picker = createPicker()
        pressOffset(picker, 0, data.dy, () => compare(picker.__is24HourValueSelected, data.inner))
        compare(picker.hours, data.hours)
    }

    function test_halfStepsRoundToTheLaterPosition_data() {
        // 45 degrees lies half-way between the hours 1 and 2 and between the minutes 7 and 8.
        return [
            { tag: "hours 1½ → 2", mode: TimePicker.Mode.Hours, dx: 90, dy: -90, value: 10, hours: 2, minutes: 0 },
            { tag: "hours 4½ → 5", mode: TimePicker.Mode.Hours, dx: 90, dy: 90, value: 25, hours: 5, minutes: 0 },
            { tag: "minutes 7½ → 8", mode: TimePicker.Mode.Minutes, dx: 60, dy: -60, value: 8, hours: 0, minutes: 8 },
            { tag: "minutes 52½ → 53", mode: TimePicker.Mode.Minutes, dx: -60, dy: -60, value: 53, hours: 0, minutes: 53 }
        ]
    }
    function test_halfStepsRoundToTheLaterPosition(data) {
        const picker = createPicker()
        picker.openWith(data.mode, 0, 0)
        tryCompare(picker, "__effectiveMode", data.mode)
        pressOffset(picker, data.dx, data.dy, () => compare(picker.__value, data.value))
        compare(picker.hours, data.hours)
        compare(picker.minutes, data.minutes)
    }

    function test_minutesIgnoreTheDistance() {
        const picker = createPicker()
        picker.openWith(TimePicker.Mode.Minutes, 9, 0)
        tryCompare(picker, "__effectiveMode", TimePicker.Mode.Minutes)
        const accepted = Spy.on(testCase, picker, "accepted")
        tap(picker, 90, 40)
        compare(picker.minutes, 15)
        compare(picker.__is24HourValueSelected, false)
        compare(picker.hours, 9)
        compare(accepted.count, 1, "the end of a press in Minutes mode accepts")
        compare(picker.mode, TimePicker.Mode.Minutes)
    }

    function test_dragFollowsThePointer() {
        const picker = createPicker()
        const f = face(picker)
        const start = pointAt(picker, 90, 105)
        mousePress(f, start.x, start.y)
        compare(picker.hours, 3)
        const middle = pointAt(picker, 150, 105)
        mouseMove(f, middle.x, middle.y)
        compare(picker.hours, 5)
        const end = pointAt(picker, 150, 60)
        mouseMove(f, end.x, end.y)
        compare(picker.hours, 17)
        mouseRelease(f, end.x, end.y)
        compare(picker.hours, 17)
        compare(picker.mode, TimePicker.Mode.Minutes)
    }

    function test_modeChangeFadesAndIgnoresPressesMeanwhile() {
        const picker = createPicker({ hours: 0, minutes: 20 })
        picker.openWith(TimePicker.Mode.Hours, 0, 20)
        compare(picker.__effectiveMode, TimePicker.Mode.Hours)
        tap(picker, 90, 105)
        compare(picker.hours, 3)
        compare(picker.mode, TimePicker.Mode.Minutes)
        // The inner labels go at once; the outer ones still show hours while they fade.
        verify(labelOf(picker, 12) === null)
        compare(picker.__effectiveMode, TimePicker.Mode.Hours)
        compare(labelOf(picker, 1).text, "1")
        compare(picker.__value, 20, "the arm moves to the minutes")
        tap(picker, 180, 105)
        compare(picker.minutes, 20, "a press during the fade is ignored")
        tryCompare(picker, "__effectiveMode", TimePicker.Mode.Minutes, 1000)
        compare(labelOf(picker, 1).text, "5")
        tryCompare(face(picker), "labelOpacity", 1, 1000)
        tap(picker, 180, 105)
        compare(picker.minutes, 30)
    }

    function test_positionFromTime_data() {
        return [
            { tag: "00:00 inner 0", hours: 0, minutes: 0, current: 12, value: 0, inner: true, text: "0" },
            { tag: "12:00 outer 12", hours: 12, minutes: 0, current: 0, value: 0, inner: false, text: "12" },
            { tag: "13:30 inner 13", hours: 13, minutes: 30, current: 13, value: 5, inner: true, text: "13" },
            { tag: "07:45 outer 7", hours: 7, minutes: 45, current: 7, value: 35, inner: false, text: "7" }
        ]
    }
    function test_positionFromTime(data) {
        const picker = createPicker()
        picker.openWith(TimePicker.Mode.Hours, data.hours, data.minutes)
        compare(picker.__value, data.value)
        compare(picker.__is24HourValueSelected, data.inner)
        const label = labelOf(picker, data.current)
        compare(label.text, data.text)
        verify(label.current)
        compare(label.color, Material.color(Material.Indigo, Material.Shade100))
        const arm = findChild(picker, "selectionArm")
        compare(arm.transform[0].angle, data.value * 6)
        fuzzyCompare(arm.height, data.inner ? 65 : 105, 0.01)
        // The indicator sits on the current label.
        const indicator = findChild(picker, "selectionIndicator")
        const centre = indicator.mapToItem(face(picker), indicator.width / 2, indicator.height / 2)
        const labelCentre = label.mapToItem(face(picker), label.width / 2, label.height / 2)
        fuzzyCompare(centre.x, labelCentre.x, 0.5)
        fuzzyCompare(centre.y, labelCentre.y, 0.5)
    }

    function test_minuteDot_data() {
        return [
            { tag: "7 shows the dot", minutes: 7, dot: true },
            { tag: "10 does not", minutes: 10, dot: false },
            { tag: "0 does not", minutes: 0, dot: false }
        ]
    }
    function test_minuteDot(data) {
        const picker = createPicker({ interactive: false })
        picker.openWith(TimePicker.Mode.Minutes, 3, data.minutes)
        compare(picker.__effectiveMode, TimePicker.Mode.Minutes, "without interaction the labels change at once")
        compare(findChild(picker, "minuteDot").visible, data.dot)
        picker.openWith(TimePicker.Mode.Hours, 3, data.minutes)
        compare(findChild(picker, "minuteDot").visible, false)
    }

    function test_twelveHourPicker() {
        const picker = createPicker({ is24Hour: false })
        compare(labelOf(picker, 11).text, "11")
        verify(labelOf(picker, 12) === null, "12 labels only")
        tap(picker, 0, 50)
        compare(picker.hours, 12, "no inner ring: twelve o'clock is 12")
        picker.openWith(TimePicker.Mode.Hours, 12, 0)
        tap(picker, 30, 50)
        compare(picker.hours, 1)
        picker.openWith(TimePicker.Mode.Hours, 12, 0)
        compare(picker.__is24HourValueSelected, false)
    }

    function test_leavingThe24HourForm() {
        const item = createTemporaryObject(dialogComponent, stage.contentItem)
        const dialog = item.dialog
        const picker = findChild(dialog, "timePicker")
        dialog.hours = 15
        dialog.openWithMode()
        compare(picker.hours, 15)
        dialog.reject()
        tryCompare(dialog, "visible", false)
        dialog.is24Hour = false
        compare(picker.hours, 12)
        compare(dialog.hours, 12, "a closed dialog follows the picker")
    }

    function test_dialogOpensInHoursModeAndShowsTheReadOut() {
        const item = createTemporaryObject(dialogComponent, stage.contentItem)
        const dialog = item.dialog
        const picker = findChild(dialog, "timePicker")
        dialog.hours = 13
        dialog.minutes = 30
        dialog.openWithMode(TimePicker.Mode.Minutes)
        compare(picker.mode, TimePicker.Mode.Minutes)
        dialog.reject()
        tryCompare(dialog, "visible", false)
        dialog.openWithMode()
        compare(picker.mode, TimePicker.Mode.Hours, "no argument opens in Hours mode")
        tryCompare(dialog, "opened", true)
        compare(picker.__value, 5)
        verify(picker.__is24HourValueSelected)
        const hoursLabel = findChild(dialog, "hoursLabel")
        const minutesLabel = findChild(dialog, "minutesLabel")
        compare(hoursLabel.text, "13")
        compare(minutesLabel.text, "30")
        compare(findChild(dialog, "amButton").visible, false, "no AM/PM in the 24-hour form")
        verify(!hoursLabel.dim)
        verify(minutesLabel.dim)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "picker-hours-dark")
        // A tap on the minutes of the read-out shows the minutes: the long arm on 30.
        mouseClick(minutesLabel)
        compare(picker.mode, TimePicker.Mode.Minutes)
        compare(picker.__value, 30)
        verify(!picker.__is24HourValueSelected)
        verify(hoursLabel.dim)
        tryCompare(picker, "__effectiveMode", TimePicker.Mode.Minutes)
        tryCompare(findChild(picker, "contentContainer"), "labelOpacity", 1)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "picker-minutes-dark")
        // The read-out keeps its place whatever the digits.
        const hoursX = hoursLabel.x
        picker.hours = 8
        picker.minutes = 1
        compare(hoursLabel.text, "08")
        compare(hoursLabel.x, hoursX)
        mouseClick(hoursLabel)
        compare(picker.mode, TimePicker.Mode.Hours)
        dialog.reject()
    }

    function test_dialogCancelRestoresAndOkTakes() {
        const item = createTemporaryObject(dialogComponent, stage.contentItem)
        const dialog = item.dialog
        const picker = findChild(dialog, "timePicker")
        const accepted = Spy.on(testCase, dialog, "timeAccepted")
        const rejected = Spy.on(testCase, dialog, "timeRejected")
        dialog.hours = 21
        dialog.minutes = 10
        dialog.openWithMode()
        tryCompare(dialog, "opened", true)
        tap(picker, 60, 105)
        compare(picker.hours, 2)
        tryCompare(picker, "__effectiveMode", TimePicker.Mode.Minutes)
        tap(picker, 270, 105)
        compare(picker.minutes, 45)
        compare(dialog.hours, 21, "the dialog's time changes only on OK or Cancel")
        mouseClick(dialog.standardButton(Dialog.Cancel))
        tryCompare(dialog, "visible", false)
        compare(rejected.count, 1)
        compare(dialog.hours, 21)
        compare(dialog.minutes, 10)
        compare(picker.hours, 21)
        compare(picker.minutes, 10)

        dialog.openWithMode()
        tryCompare(dialog, "opened", true)
        tap(picker, 210, 105)
        tryCompare(picker, "__effectiveMode", TimePicker.Mode.Minutes)
        tap(picker, 30, 105)
        mouseClick(dialog.standardButton(Dialog.Ok))
        tryCompare(dialog, "visible", false)
        compare(accepted.count, 1)
        compare(dialog.hours, 7)
        compare(dialog.minutes, 5)
    }

    function test_readOutTwelveHourAmPm() {
        const label = createTemporaryQmlObject(
                    "import CommonUI; TimePickerLabel { time: new Date(1970, 0, 1, 9, 5) }", stage.contentItem)
        const am = Spy.on(testCase, label, "amSelected")
        const pm = Spy.on(testCase, label, "pmSelected")
        const amButton = findChild(label, "amButton")
        const pmButton = findChild(label, "pmButton")
        verify(amButton.visible)
        compare(findChild(label, "hoursLabel").text, "09")
        compare(amButton.Material.foreground, Material.color(Material.Indigo, Material.Shade500))
        mouseClick(pmButton)
        verify(!label.am)
        compare(pm.count, 1)
        compare(pmButton.Material.foreground, Material.color(Material.Indigo, Material.Shade500))
        compare(amButton.Material.foreground, Material.color(Material.Indigo, Material.Shade100))
        mouseClick(amButton)
        verify(label.am)
        compare(am.count, 1)
        verify(label.implicitWidth > 0 && label.implicitHeight > 0)
        verify(label.fontPixelSize > 0)
    }

    function test_lightTheme() {
        stage.Material.theme = Material.Light
        const item = createTemporaryObject(dialogComponent, stage.contentItem)
        const dialog = item.dialog
        dialog.hours = 0
        dialog.minutes = 0
        dialog.openWithMode()
        tryCompare(dialog, "opened", true)
        const picker = findChild(dialog, "timePicker")
        compare(findChild(picker, "contentContainer").color, "#eeeeee")
        compare(labelOf(picker, 1).color, "#484848")
        compare(labelOf(picker, 13).color, "#686868")
        compare(findChild(dialog, "hoursLabel").text, "00")
        verify(labelOf(picker, 12).current)
        waitForRendering(stage.contentItem)
        TestHooks.saveScreenshot(dialog.contentItem.parent, "picker-hours-light")
        dialog.reject()
        stage.Material.theme = Material.Dark
    }
}
