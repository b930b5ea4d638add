import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Effects
import QtQuick.Layouts
import EngineAPI
import CommonUI

// The bar across the top of the main window: room choice, clock, elapsed time, what is missing before
// a measurement, record and rehearsal controls, audience and full screen. It keeps no workflow state:
// it shows the controller's published values and writes only its record mode.
ToolBar {
    id: toolBar

    property string currentPage: ""
    property string currentTime: ""
    property var visibility

    signal requestMenu()
    signal requestMicrophone()
    signal requestCalibration()
    signal requestCorrection()
    signal requestMeasure()

    readonly property bool landscape: Window.width > Window.height

    // Bumped on every change of the microphone list's data, so that the calibrated flag is read
    // again, not only when the selected row notifies.
    property int __inputModelRevision: 0
    readonly property bool microphoneCalibrated: {
        __inputModelRevision
        const microphone = QMLAudioInputModel.get(QMLAudio.deviceIndex)
        return microphone !== undefined && microphone.calibrated === true
    }

    // What the status button shows and requests: "" when nothing is missing, else "microphone",
    // "calibration" or "correction".
    readonly property string missingStep: statusStep(QMLAudio.deviceIndex, microphoneCalibrated,
                                                     QMLAudio.correctionName)

    function statusStep(deviceIndex: int, calibrated: bool, correctionName: string): string {
        if (deviceIndex < 0)
            return "microphone"
        if (!calibrated)
            return "calibration"
        if (correctionName === "")
            return "correction"
        return ""
    }

    function elapsedText(milliseconds: real): string {
        const time = QMLAudio.msToTime(milliseconds)
        return time instanceof Date && !isNaN(time.getTime()) ? Qt.formatDateTime(time, "hh:mm:ss") : "--:--:--"
    }

    // Which of the elapsed-time, record and rehearsal cells show, in which colour and whether they
    // blink, for one state of the controller and of the concert-timer switch.
    function recordCells(recordMode: int, recordState: int, recording: bool, measuring: bool,
                         timerEnabled: bool): var {
        const ready = recordState >= RecordState.StateReadyForMeasurement
        const recordKind = recordMode === RecordMode.ModeAutomatic || recordMode === RecordMode.ModeConcert
        const waiting = !recording && timerEnabled
        // rehearsalMicOn comes first: as the literal's last member it read back undefined here
        // (Qt 6.11), and the rehearsal button never showed the microphone on.
        return {
            rehearsalMicOn: measuring,
            elapsedVisible: timerEnabled || recordState === RecordState.StateMeasurement,
            elapsedColor: !recordKind ? Material.Green : waiting ? Material.Yellow : Material.Red,
            recordVisible: recordMode !== RecordMode.ModeRehearsals && ready,
            recordColor: waiting ? Material.Yellow : Material.Red,
            recordFilled: recording,
            recordBlinks: recording,
            rehearsalVisible: !recordKind && ready,
            rehearsalBlinks: measuring
        }
    }
    // Width of one cell when the visible cells share the row equally.
    readonly property real cellShare: {
        let count = 0
        for (const cell of menuLayout.children)
            if (cell.visible)
                ++count
        return count > 0 ? Math.max(0, (menuLayout.width - menuLayout.spacing * (count - 1)) / count) : 0
    }
    // Whether every visible cell shows its whole content in an equal share of the row. Otherwise
    // (a warning adds a cell, say) each cell gets at least what its content needs and the others
    // give up what they can spare.
    readonly property bool cellsFitShare: {
        for (const cell of menuLayout.children)
            if (cell.visible && cell.Layout.minimumWidth + cell.Layout.leftMargin > cellShare + 0.5)
                return false
        return true
    }

    // The narrowest a read-out may get: its text at the smallest size its fit mode shrinks to.
    function fitWidth(label: Label): real {
        return label.font.pixelSize > 0 ? Math.ceil(label.implicitWidth * label.minimumPixelSize / label.font.pixelSize) : 0
    }

    readonly property var cells: recordCells(QMLAudio.recordMode, QMLAudio.recordState, QMLAudio.audioRecording,
                                             QMLAudio.audioMeasuring, AppSettings.recordTimerEnabled)

    function openNewConcert() {
        startMeasurementDialog.openNew()
    }

    Material.elevation: 5
    Material.background: Material.listHighlightColor

    Connections {
        target: QMLAudioInputModel
        function onDataChanged() { toolBar.__inputModelRevision++ }
        function onRowsInserted() { toolBar.__inputModelRevision++ }
        function onRowsRemoved() { toolBar.__inputModelRevision++ }
        function onModelReset() { toolBar.__inputModelRevision++ }
    }

    Timer {
        id: clockTimer
        objectName: "clockTimer"
        interval: 500
        repeat: true
        running: true
        onTriggered: toolBar.currentTime = Qt.formatDateTime(new Date(), "dd/MM/yyyy\nhh:mm")
    }

    ToolButton {
        id: menuButton
        objectName: "menuButton"
        anchors.left: parent.left
        height: parent.height
        width: height
        z: 1
        highlighted: true
        visible: AppSettings.baseSettings.displayMenuEnabled
        icon.source: "qrc:/qt/qml/CommonUI/icons/menu_black_24dp.svg"
        display: AbstractButton.IconOnly
        ToolTip.text: qsTr("Menu")
        ToolTip.visible: hovered
        ToolTip.delay: 500
        onClicked: toolBar.requestMenu()
    }

    RowLayout {
        id: menuLayout
        objectName: "menuLayout"
        anchors.fill: parent
        uniformCellSizes: toolBar.landscape && toolBar.cellsFitShare

        ComboBox {
            id: devicesComboxBox
            objectName: "devicesComboxBox"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: menuButton.width
            // The room's whole name, with the box's paddings and its indicator.
            Layout.minimumWidth: {
                const field = devicesComboxBox.contentItem as TextInput
                return Math.max(implicitWidth, Math.ceil(roomNameMetrics.advanceWidth) + leftPadding + rightPadding
                                + (field ? field.leftPadding + field.rightPadding : 0) + 1)
            }
            Layout.preferredWidth: Math.max(0, toolBar.cellShare - menuButton.width)
            model: QMLRoomModel
            textRole: "display"
            currentIndex: AppSettings.roomIndex
            enabled: !QMLAudio.audioMeasuring
            // Only the user's choice selects a room: a change of the list (a room removed from a
            // remote client, say) must never switch the room by itself.
            onActivated: index => AppSettings.roomIndex = index
            // A change of the list may move the box's own index: show the stored room again.
            onCountChanged: currentIndex = Qt.binding(() => AppSettings.roomIndex)

            TextMetrics {
                id: roomNameMetrics
                font: devicesComboxBox.font
                text: devicesComboxBox.displayText
            }
        }

        Label {
            id: clockLabel
            objectName: "clockLabel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: toolBar.fitWidth(clockLabel)
            Layout.preferredWidth: toolBar.cellShare
            text: toolBar.currentTime
            font.pixelSize: Math.max(1, menuLayout.height / 2)
            fontSizeMode: Label.Fit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        Label {
            id: customCustomTimerItem
            objectName: "customCustomTimerItem"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: toolBar.fitWidth(customCustomTimerItem)
            Layout.preferredWidth: toolBar.cellShare
            visible: toolBar.cells.elapsedVisible
            text: toolBar.elapsedText(QMLAudio.elapsedTime)
            font.pixelSize: Math.max(1, menuLayout.height / 1.25)
            fontSizeMode: Label.Fit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Material.foreground: Material.color(toolBar.cells.elapsedColor)
        }

        BlinkingButton {
            id: statusButton
            objectName: "statusButton"
            Layout.minimumWidth: implicitWidth
            Layout.preferredWidth: toolBar.cellShare
            restColor: toolBar.Material.background
            readonly property string statusText: toolBar.missingStep === "microphone" ? qsTr("Microphone Not Found")
                                               : toolBar.missingStep === "calibration" ? qsTr("Calibration Needed")
                                               : toolBar.missingStep === "correction" ? qsTr("Correction Needed") : ""
            visible: toolBar.missingStep !== ""
            signalColor: Material.color(QMLAudio.deviceIndex < 0 ? Material.Orange : Material.Yellow)
            blinking: visible
            cycleDuration: 2000
            icon.source: toolBar.microphoneCalibrated ? "qrc:/zelmora/qml/icons/graphic_eq_black_24dp"
                                                      : "qrc:/qt/qml/CommonUI/icons/settings_black_24dp"
            text: toolBar.landscape || toolBar.missingStep === "microphone" ? statusText : ""
            ToolTip.text: statusText
            onClicked: {
                if (toolBar.missingStep === "microphone")
                    toolBar.requestMicrophone()
                else if (toolBar.missingStep === "calibration")
                    toolBar.requestCalibration()
                else if (toolBar.missingStep === "correction")
                    toolBar.requestCorrection()
            }
        }

        // The microphone delivers exact zeros while measuring: those seconds are not measured.
        // Muted or taken away, the capture cannot tell, so the text says neither.
        BlinkingButton {
            id: noSignalButton
            objectName: "noSignalButton"
            Layout.minimumWidth: implicitWidth
            Layout.preferredWidth: toolBar.cellShare
            restColor: toolBar.Material.background
            readonly property string warningText: qsTr("No signal from the microphone: these seconds are not measured")
            visible: QMLAudio.noSignal
            signalColor: Material.color(Material.Orange)
            blinking: visible
            cycleDuration: 2000
            icon.source: "qrc:/zelmora/qml/icons/mic_off_black_24dp.svg"
            text: toolBar.landscape ? qsTr("No Signal") : ""
            ToolTip.text: warningText
        }

        BlinkingButton {
            id: recordButton
            objectName: "recordButton"
            Layout.minimumWidth: implicitWidth
            Layout.preferredWidth: toolBar.cellShare
            restColor: toolBar.Material.background
            readonly property string kindText: AppSettings.concertModeEnabled ? qsTr("Concert") : qsTr("Automatic")
            visible: toolBar.cells.recordVisible
            signalColor: Material.color(toolBar.cells.recordColor)
            blinking: toolBar.cells.recordBlinks
            icon.source: toolBar.cells.recordFilled ? "qrc:/zelmora/qml/icons/fiber_manual_record_black_24dp.svg"
                                                 : "qrc:/zelmora/qml/icons/fiber_manual_record_alt_black_24dp.svg"
            text: toolBar.landscape ? kindText : ""
            ToolTip.text: kindText
            onClicked: {
                if (QMLAudio.audioRecording)
                    confirmationDialog.open()
                else
                    toolBar.openNewConcert()
            }
        }

        BlinkingButton {
            id: rehearsalButton
            objectName: "rehearsalButton"
            Layout.minimumWidth: implicitWidth
            Layout.preferredWidth: toolBar.cellShare
            restColor: toolBar.Material.background
            visible: toolBar.cells.rehearsalVisible
            signalColor: Material.color(Material.Green)
            blinking: toolBar.cells.rehearsalBlinks
            icon.source: toolBar.cells.rehearsalMicOn ? "qrc:/zelmora/qml/icons/mic_black_24dp.svg"
                                                 : "qrc:/zelmora/qml/icons/mic_alt_off_black_24dp.svg"
            text: toolBar.landscape ? qsTr("Rehersals") : ""
            ToolTip.text: qsTr("Rehersals")
            onClicked: QMLAudio.recordMode = QMLAudio.audioMeasuring ? RecordMode.ModeUndefined
                                                                     : RecordMode.ModeRehearsals
        }

        ToolButton {
            id: audienceButton
            objectName: "audienceButton"
            Layout.minimumWidth: implicitWidth
            Layout.preferredWidth: toolBar.cellShare
            readonly property string audienceText: AppSettings.adultModeEnabled ? qsTr("Adult Mode") : qsTr("Child Mode")
            Layout.fillWidth: true
            Layout.fillHeight: true
            highlighted: true
            checkable: true
            checked: true
            icon.source: AppSettings.adultModeEnabled ? "qrc:/zelmora/qml/icons/measure_adult_on.svg"
                                                      : "qrc:/zelmora/qml/icons/measure_adult_off.svg"
            text: toolBar.landscape ? audienceText : ""
            display: text === "" ? AbstractButton.IconOnly : AbstractButton.TextBesideIcon
            ToolTip.text: audienceText
            ToolTip.visible: hovered
            ToolTip.delay: 500
        }

        ToolButton {
            id: fullScreenButton
            objectName: "fullScreenButton"
            Layout.minimumWidth: implicitWidth
            Layout.preferredWidth: toolBar.cellShare
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: Qt.platform.pluginName !== "eglfs"
            checkable: true
            checked: toolBar.visibility === ApplicationWindow.FullScreen
            icon.source: checked ? "qrc:/qt/qml/CommonUI/icons/fullscreen_exit_black_24dp.svg"
                                 : "qrc:/qt/qml/CommonUI/icons/fullscreen_black_24dp.svg"
            display: AbstractButton.IconOnly
            ToolTip.text: checked ? qsTr("Exit Fullscreen") : qsTr("Fullscreen")
            ToolTip.visible: hovered
            ToolTip.delay: 500
            // Only a click switches: the window leaving full screen by itself (minimized, closed,
            // restored by the system) must not be forced back to maximized.
            onToggled: toolBar.visibility = checked ? ApplicationWindow.FullScreen : ApplicationWindow.Maximized
        }
    }

    ConfirmationDialog {
        id: confirmationDialog
        objectName: "confirmationDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: false
        title: qsTr("Stop measuring")
        iconSource: "qrc:/zelmora/qml/icons/fiber_manual_record_black_24dp.svg"
        iconColor: Material.color(Material.Red)
        text: qsTr("Are you sure you want to stop recording ?")
        rejectName: "stopNoButton"
        rejectText: qsTr("No")
        acceptName: "stopYesButton"
        acceptText: qsTr("Yes")
        onAccepted: QMLAudio.recordMode = RecordMode.ModeUndefined
    }

    NewConcertDialog {
        id: startMeasurementDialog
        objectName: "startMeasurementDialog"

        onAccepted: {
            QMLAudio.eventName = startMeasurementDialog.eventName
            QMLAudio.recordMode = AppSettings.concertModeEnabled ? RecordMode.ModeConcert : RecordMode.ModeAutomatic
            toolBar.requestMeasure()
        }
    }
}
