pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import CommonUI

// Choice, serial number, data and calibration of the measurement microphone. The selection is
// QMLAudio.deviceIndex; the data are rows of QMLAudioInputModel.
GridLayout {
    id: root

    property alias headerBarVisible: headerBar.visible

    // The controller reads its stability timing live: one reading per notification keeps the
    // busy indicator, the progress bar and the label in step.
    readonly property int calibrationElapsed: QMLAudio.calibrationElapsedTimer

    columns: 6
    rowSpacing: 10

    HeaderBar {
        id: headerBar

        Layout.columnSpan: 6
        Layout.fillWidth: true
        title: qsTr("Microphone")
    }

    Label {
        Layout.columnSpan: 6
        Layout.alignment: Qt.AlignLeft
        font.bold: true
        text: qsTr("Device")
    }

    ComboBox {
        id: devicesComboxBox

        Layout.columnSpan: 3
        Layout.fillWidth: true
        // No other microphone while one is captured or calibrated.
        enabled: !QMLAudio.audioMeasuring && !QMLAudio.calibrationStarted
        model: QMLAudioInputModel
        textRole: "name"
        currentIndex: QMLAudio.deviceIndex
        onCurrentIndexChanged: QMLAudio.deviceIndex = currentIndex

        delegate: ItemDelegate {
            required property int index
            required property string name

            width: devicesComboxBox.popup.width
            text: name
            highlighted: devicesComboxBox.highlightedIndex === index
        }
    }

    TextField {
        id: serialNumberTextField

        enabled: QMLAudio.deviceIndex >= 0
        placeholderText: qsTr("SN°")
        inputMethodHints: Qt.ImhDigitsOnly
        validator: IntValidator {
            bottom: 0
            top: 9999999
        }
        implicitWidth: serialNumberTextMetrics.advanceWidth + leftPadding + rightPadding
        text: QMLAudioInputModel.get(QMLAudio.deviceIndex).serial ?? ""
        onTextChanged: QMLAudioInputModel.set(QMLAudio.deviceIndex, text, Qt.UserRole + 8)

        TextMetrics {
            id: serialNumberTextMetrics

            font: serialNumberTextField.font
            text: "9999999"
        }
    }

    RoundButton {
        Layout.columnSpan: 2
        enabled: !QMLAudio.calibrationStarted
        icon.source: "qrc:/qt/qml/CommonUI/icons/sync_black_24dp.svg"
        Material.foreground: Material.Blue
        ToolTip.text: qsTr("Refresh")
        onClicked: QMLAudio.refresh()
    }

    ListView {
        id: devicesListView

        Layout.columnSpan: 6
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: contentHeight
        interactive: false
        model: QMLAudioInputModel
        currentIndex: devicesComboxBox.currentIndex

        delegate: GridLayout {
            id: deviceData

            required property int index
            required property int sampleRate
            required property int sampleSize
            required property real sensitivity
            required property bool calibrated
            required property date calibrationdatetime

            // Only the selected microphone's range is asked for: it depends on the stored input.
            readonly property bool selected: index === QMLAudio.deviceIndex
            readonly property list<real> range: selected ? QMLAudio.getRange(sampleSize, sensitivity) : [0, 0]

            width: ListView.view.width
            columns: 2
            visible: selected
            height: selected ? implicitHeight : 0

            Label {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                font.bold: true
                text: qsTr("Sampling rate (Hz)")
            }
            Label {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                font.bold: true
                text: qsTr("Sample size (bits)")
            }
            Label {
                Layout.alignment: Qt.AlignLeft
                text: deviceData.sampleRate
            }
            Label {
                Layout.alignment: Qt.AlignLeft
                text: deviceData.sampleSize
            }
            Label {
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                font.bold: true
                text: qsTr("Sensitivity (dBFS)")
            }
            Label {
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                font.bold: true
                text: qsTr("Range (dB)")
            }
            Label {
                Layout.alignment: Qt.AlignLeft
                text: deviceData.sensitivity.toFixed(3) + " dBFS"
            }
            Label {
                objectName: "rangeLabel"
                Layout.alignment: Qt.AlignLeft
                text: deviceData.range[0].toFixed(1) + " dB -> "
                      + deviceData.range[1].toFixed(1) + " dB"
            }
            Label {
                objectName: "calibrationLabel"
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignLeft
                font.bold: true
                text: deviceData.calibrated
                      ? qsTr("Last Calibration") + " : "
                        + Qt.formatDateTime(deviceData.calibrationdatetime, "dd/MM/yyyy hh:mm:ss")
                      : qsTr("Not Calibrated")
            }
        }
    }

    Button {
        id: calibrationButton

        Layout.columnSpan: 6
        Layout.fillWidth: true
        enabled: QMLAudio.deviceIndex >= 0 && !QMLAudio.audioMeasuring
        checkable: true
        text: QMLAudio.calibrationStarted ? qsTr("Cancel") : qsTr("Start Calibration")
        icon.source: QMLAudio.calibrationStarted ? "qrc:/qt/qml/CommonUI/icons/clear_black_24dp.svg"
                                                 : "qrc:/qt/qml/CommonUI/icons/settings_black_24dp"
        Material.accent: QMLAudio.calibrationStarted ? Material.Red : Material.Green
        Material.foreground: QMLAudio.calibrationStarted ? Material.Red : Material.Green
        onClicked: {
            if (QMLAudio.calibrationStarted)
                QMLAudio.cancelCalibration()
            else
                QMLAudio.startCalibration()
        }
    }

    BusyIndicator {
        id: calibrationBusyIndicator

        Layout.columnSpan: 6
        Layout.alignment: Qt.AlignHCenter
        visible: QMLAudio.calibrationStarted && root.calibrationElapsed === 0
        // Material's indicator animates whenever it runs, hidden or not, and has the window draw
        // every frame: it runs only while it shows (visible reads false under a hidden parent too).
        running: visible
    }

    ProgressBar {
        id: calibrationProgressBar

        Layout.columnSpan: 6
        Layout.fillWidth: true
        from: 0
        to: 10000
        value: root.calibrationElapsed
        visible: root.calibrationElapsed > 0
    }

    Label {
        id: calibrationStateLabel

        Layout.columnSpan: 6
        Layout.alignment: Qt.AlignHCenter
        visible: QMLAudio.calibrationStarted
        text: root.calibrationElapsed === 0 ? qsTr("Waiting Calibrator At 94dB...")
                                                     : qsTr("Calibrating...")
    }
}
