pragma Translator: HeaderToolBar

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import CommonUI

// The header tool bar's "New Concert" dialog: for a concert the event name and the concert timer
// with its start and end times, for an automatic record the trigger level and time. The settings
// changed here are written at once; what the answer starts is the bar's.
Dialog {
    id: root

    readonly property alias eventName: eventNameTextField.text

    // Opens with the keyboard focus in the event name, emptied unless the concert timer is on (a
    // scheduled concert keeps its name).
    function openNew() {
        if (!AppSettings.recordTimerEnabled)
            eventNameTextField.clear()
        open()
        eventNameTextField.forceActiveFocus()
    }

    // A stored time of day ("hh:mm") shown as a read-out, edited with its own picker.
    component TimeSetting: TimeComponentLabel {
        id: timeSetting

        required property string storedTime
        readonly property alias pickerDialog: picker

        signal timeChosen(string text)

        function hhmm(hours: int, minutes: int): string {
            return (hours < 10 ? "0" : "") + hours + ":" + (minutes < 10 ? "0" : "") + minutes
        }

        text: hhmm(picker.hours, picker.minutes)
        Layout.fillWidth: true
        onTapped: picker.openWithMode(TimePicker.Mode.Hours)

        Component.onCompleted: {
            const time = Date.fromLocaleString(Qt.locale(), storedTime, "hh:mm")
            if (time instanceof Date && !isNaN(time.getTime())) {
                picker.hours = time.getHours()
                picker.minutes = time.getMinutes()
            } else {
                picker.hours = 0
                picker.minutes = 0
            }
        }

        TimePickerDialog {
            id: picker
            is24Hour: true
            anchors.centerIn: parent
            onTimeAccepted: timeSetting.timeChosen(timeSetting.hhmm(hours, minutes))
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    // No larger than the window: the form scrolls, the answers stay in view.
    width: Math.min(implicitWidth, parent ? parent.width - 20 : implicitWidth)
    height: Math.min(implicitHeight, parent ? parent.height - 20 : implicitHeight)
    closePolicy: Popup.NoAutoClose
    modal: false

    header: HeaderBar {
        title: qsTr("New Concert")
    }

    // The rows of a concert, or those of an automatic record.
    contentItem: FormScrollView {
        objectName: "concertForm"

        ColumnLayout {
            GridLayout {
                visible: AppSettings.concertModeEnabled
                columns: 3
                columnSpacing: 10
                rowSpacing: 10

                TextField {
                    id: eventNameTextField
                    objectName: "eventNameTextField"
                    Layout.columnSpan: 3
                    Layout.fillWidth: true
                    implicitWidth: 250
                    placeholderText: qsTr("Event name : ")
                    validator: RegularExpressionValidator {
                        regularExpression: /[0-9A-Za-zÀ-ÖØ-öø-ÿ'_ -]{1,30}/
                    }
                }

                CheckBox {
                    id: timerCheckBox
                    objectName: "timerCheckBox"
                    Layout.columnSpan: 3
                    Layout.leftMargin: -5
                    Layout.topMargin: -10
                    Layout.bottomMargin: -10
                    text: qsTr("Enable Concert Timer")
                    checked: AppSettings.recordTimerEnabled
                    onCheckedChanged: AppSettings.recordTimerEnabled = checked
                }

                Label {
                    text: qsTr("Start Time")
                }
                TimeSetting {
                    id: startTimeLabel
                    objectName: "startTimeLabel"
                    storedTime: AppSettings.recordTimerStartTime
                    pickerDialog.objectName: "startTimePickerDialog"
                    onTimeChosen: text => AppSettings.recordTimerStartTime = text
                }
                ToolButton {
                    objectName: "startTimeEditButton"
                    icon.source: "qrc:/qt/qml/CommonUI/icons/edit_black_24dp.svg"
                    onClicked: startTimeLabel.pickerDialog.openWithMode(TimePicker.Mode.Hours)
                }

                Label {
                    text: qsTr("End Time")
                }
                TimeSetting {
                    id: endTimeLabel
                    objectName: "endTimeLabel"
                    storedTime: AppSettings.recordTimerEndTime
                    pickerDialog.objectName: "endTimePickerDialog"
                    onTimeChosen: text => AppSettings.recordTimerEndTime = text
                }
                ToolButton {
                    objectName: "endTimeEditButton"
                    icon.source: "qrc:/qt/qml/CommonUI/icons/edit_black_24dp.svg"
                    onClicked: endTimeLabel.pickerDialog.openWithMode(TimePicker.Mode.Hours)
                }
            }

            ColumnLayout {
                visible: !AppSettings.concertModeEnabled
                spacing: 10

                Label {
                    text: qsTr("Continuous Mode Trigger Value") + " (dBA)"
                }
                SpinBox {
                    id: triggerValueBox
                    objectName: "triggerValueBox"
                    Layout.alignment: Qt.AlignHCenter
                    from: 70
                    to: 90
                    stepSize: 1
                    enabled: !QMLAudio.audioRecording
                    Component.onCompleted: value = AppSettings.continuousModeTriggerValue
                    onValueModified: AppSettings.continuousModeTriggerValue = value
                }

                Label {
                    text: qsTr("Continuous Mode Trigger Time") + " (s)"
                }
                SpinBox {
                    id: triggerTimeBox
                    objectName: "triggerTimeBox"
                    Layout.alignment: Qt.AlignHCenter
                    from: 5
                    to: 30
                    stepSize: 1
                    enabled: !QMLAudio.audioRecording
                    Component.onCompleted: value = AppSettings.continuousModeTriggerTime
                    onValueModified: AppSettings.continuousModeTriggerTime = value
                }
            }
        }
    }

    footer: DialogFooter {
        dialog: root
        rejectName: "concertCancelButton"
        rejectText: qsTr("Cancel")
        rejectFills: true
        acceptName: "concertOkButton"
        acceptText: qsTr("Ok")
        acceptable: eventNameTextField.text !== "" || !AppSettings.concertModeEnabled
    }
}
