import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// OK/Cancel dialog holding the read-out over the dial. Its hours and minutes change only when the
// user confirms (the picker's time) or cancels (the time of the opening).
Dialog {
    id: dialog

    property int hours: 12
    property int minutes: 0
    property alias is24Hour: timePicker.is24Hour

    property int __initialHours: 0
    property int __initialMinutes: 0

    signal timeAccepted()
    signal timeRejected()

    function openWithMode(mode) {
        timePicker.openWith(mode === undefined ? TimePicker.Mode.Hours : mode, hours, minutes)
        __initialHours = hours
        __initialMinutes = minutes
        open()
    }

    standardButtons: Dialog.Ok | Dialog.Cancel
    closePolicy: Popup.NoAutoClose
    modal: false
    bottomPadding: 8

    onAccepted: {
        hours = timePicker.hours
        minutes = timePicker.minutes
        timeAccepted()
    }

    onRejected: {
        hours = __initialHours
        minutes = __initialMinutes
        timePicker.hours = __initialHours
        timePicker.minutes = __initialMinutes
        timeRejected()
    }

    onIs24HourChanged: {
        if (!opened)
            hours = timePicker.hours
    }

    contentItem: ColumnLayout {
        spacing: 12

        TimePickerLabel {
            Layout.fillWidth: true
            Layout.topMargin: 8
            time: new Date(1970, 0, 1, timePicker.hours, timePicker.minutes)
            hoursActive: timePicker.mode === TimePicker.Mode.Hours
            showAmPm: !timePicker.is24Hour
            onHoursSelected: timePicker.mode = TimePicker.Mode.Hours
            onMinutesSelected: timePicker.mode = TimePicker.Mode.Minutes
        }

        TimePicker {
            id: timePicker
            objectName: "timePicker"
            Layout.fillWidth: true
            Layout.fillHeight: true
            interactive: dialog.opened
        }
    }
}
