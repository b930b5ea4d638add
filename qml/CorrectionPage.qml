import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Effects
import QtGraphs
import EngineAPI
import CommonUI

// Room and console correction of the selected microphone in the selected room, and the correction
// in force. Every step writes a requested state to QMLAudio.recordState; the controls follow the
// state the controller publishes. The page's own state is whether the correction button is checked.
GridLayout {
    id: root

    columns: 3
    rowSpacing: 0
    uniformCellWidths: true

    // Bumped on every change of the microphone list, so that the calibrated flag is read again also
    // when only the row's data change.
    property int __inputModelRevision: 0
    readonly property bool __calibrated: {
        __inputModelRevision
        const microphone = QMLAudioInputModel.get(QMLAudio.deviceIndex)
        return microphone !== undefined && microphone.calibrated === true
    }

    // Bumped on every change of the room list: a room step needs a selected room.
    property int __roomModelRevision: 0
    readonly property bool __roomSelected: {
        __roomModelRevision
        return AppSettings.roomIndex >= 0 && AppSettings.roomIndex < QMLRoomModel.rowCount()
    }

    readonly property var __view: stateView(QMLAudio.recordState)

    // What the workflow controls show in one published state, and what the step and pause buttons
    // request (-1: nothing).
    function stateView(state: int): var {
        const roomStep = state === RecordState.StateIdle || state === RecordState.StateRoomCorrection
                         || state === RecordState.StateRoomCorrectionPaused
                         || state === RecordState.StateRoomCorrectionDone
                         || state === RecordState.StateReadyForMeasurement
        const betweenSteps = state === RecordState.StateRoomCorrectionDone
                             || state === RecordState.StateRoomCorrectionValidated
                             || state === RecordState.StateConsoleCorrection
                             || state === RecordState.StateConsoleCorrectionDone
        const running = state === RecordState.StateRoomCorrection
        const paused = state === RecordState.StateRoomCorrectionPaused
        let stepRequest = -1
        switch (state) {
        case RecordState.StateIdle:
        case RecordState.StateRoomCorrectionDone:
        case RecordState.StateReadyForMeasurement:
            stepRequest = RecordState.StateRoomCorrection
            break
        case RecordState.StateRoomCorrection:
            stepRequest = RecordState.StateRoomCorrectionDone
            break
        case RecordState.StateRoomCorrectionPaused:
            stepRequest = RecordState.StateIdle
            break
        case RecordState.StateRoomCorrectionValidated:
        case RecordState.StateConsoleCorrectionDone:
            stepRequest = RecordState.StateConsoleCorrection
            break
        case RecordState.StateConsoleCorrection:
            // Ends the console step at once, with the values measured so far.
            stepRequest = RecordState.StateConsoleCorrectionDone
            break
        }
        return {
            title: (roomStep ? "1. " + qsTr("Room measuring") : "2. " + qsTr("Console measuring")),
            stop: running || paused || state === RecordState.StateConsoleCorrection,
            stepRequest: stepRequest,
            pauseVisible: !betweenSteps,
            pauseEnabled: running || paused,
            pauseText: running || state === RecordState.StateReadyForMeasurement ? qsTr("Pause") : qsTr("Resume"),
            pauseMicOn: running,
            pauseRequest: running ? RecordState.StateRoomCorrectionPaused
                                  : paused ? RecordState.StateRoomCorrection : -1,
            applyVisible: betweenSteps,
            applyEnabled: state === RecordState.StateRoomCorrectionDone
                          || state === RecordState.StateConsoleCorrectionDone,
            stackIndex: running || paused ? 1 : 0
        }
    }

    function elapsedText(milliseconds: real): string {
        const time = QMLAudio.msToTime(milliseconds)
        return time instanceof Date && !isNaN(time.getTime()) ? Qt.formatDateTime(time, "hh:mm:ss") : "--:--:--"
    }

    Connections {
        target: QMLAudioInputModel
        function onDataChanged() { root.__inputModelRevision++ }
        function onRowsInserted() { root.__inputModelRevision++ }
        function onRowsRemoved() { root.__inputModelRevision++ }
        function onModelReset() { root.__inputModelRevision++ }
    }

    Connections {
        target: QMLRoomModel
        function onRowsInserted() { root.__roomModelRevision++ }
        function onRowsRemoved() { root.__roomModelRevision++ }
        function onModelReset() { root.__roomModelRevision++ }
    }

    // A tab the operator chose stays until the next change of state.
    Connections {
        target: QMLAudio
        function onRecordStateChanged() { bar.currentIndex = Qt.binding(() => root.__view.stackIndex) }
    }

    HeaderBar {
        objectName: "stepHeader"
        visible: correctionButton.checked
        title: root.__view.title
        Layout.columnSpan: 3
        Layout.fillWidth: true
    }

    Button {
        id: stepButton
        objectName: "stepButton"
        visible: correctionButton.checked
        // A start that cannot start (no room, or no step to start from this state) is disabled.
        enabled: root.__view.stepRequest >= 0
                 && (root.__view.stepRequest !== RecordState.StateRoomCorrection || root.__roomSelected)
        text: root.__view.stop ? qsTr("Stop") : qsTr("Start")
        icon.source: root.__view.stop ? "qrc:/zelmora/qml/icons/stop_circle_black_24dp"
                                      : "qrc:/zelmora/qml/icons/fiber_manual_record_alt_black_24dp.svg"
        Material.foreground: root.__view.stop ? Material.Red : Material.Green
        // Two rows high, as the pause and apply buttons would stand one above the other; the
        // table or chart below takes the rest of the page.
        Layout.rowSpan: 2
        Layout.fillWidth: true
        Layout.preferredHeight: 2 * correctionButton.implicitHeight
        onClicked: QMLAudio.recordState = root.__view.stepRequest
    }

    Label {
        id: roomCustomTimerItem
        objectName: "roomCustomTimerItem"
        visible: correctionButton.checked
        text: root.elapsedText(QMLAudio.elapsedTime)
        font.pixelSize: Math.max(1, correctionButton.height)
        fontSizeMode: Label.Fit
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Layout.rowSpan: 2
        Layout.fillWidth: true
        Layout.preferredHeight: stepButton.Layout.preferredHeight
        Layout.alignment: Qt.AlignCenter
    }

    Button {
        objectName: "pauseButton"
        visible: correctionButton.checked && root.__view.pauseVisible
        enabled: root.__view.pauseEnabled
        text: root.__view.pauseText
        icon.source: root.__view.pauseMicOn ? "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
                                            : "qrc:/zelmora/qml/icons/mic_alt_off_black_24dp.svg"
        Layout.fillWidth: true
        onClicked: {
            if (root.__view.pauseRequest >= 0)
                QMLAudio.recordState = root.__view.pauseRequest
        }
    }

    Button {
        objectName: "applyButton"
        visible: correctionButton.checked && root.__view.applyVisible
        enabled: root.__view.applyEnabled
        text: qsTr("Apply")
        icon.source: "qrc:/qt/qml/CommonUI/icons/check_black_24dp.svg"
        Material.foreground: Material.LightBlue
        Layout.fillWidth: true
        onClicked: confirmationDialog.open()
    }

    Button {
        id: correctionButton
        objectName: "correctionButton"
        checkable: true
        enabled: !QMLAudio.audioMeasuring && root.__calibrated
        text: QMLAudio.deviceIndex < 0 ? qsTr("Microphone Not Found")
                                       : !root.__calibrated ? qsTr("Not Calibrated")
                                                            : checked ? qsTr("Cancel") : qsTr("Start Correction")
        icon.source: checked ? "qrc:/qt/qml/CommonUI/icons/clear_black_24dp.svg"
                             : "qrc:/zelmora/qml/icons/graphic_eq_black_24dp"
        Material.accent: checked ? Material.Red : Material.Green
        Layout.columnSpan: 3
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        onCheckedChanged: QMLAudio.recordState = RecordState.StateIdle
    }

    TabBar {
        id: bar
        objectName: "bar"
        visible: !correctionButton.checked
        enabled: root.__calibrated
        currentIndex: root.__view.stackIndex
        Layout.columnSpan: 3
        Layout.fillWidth: true

        TabButton {
            objectName: "tableTab"
            text: qsTr("Correction Table")
        }
        TabButton {
            objectName: "chartTab"
            text: qsTr("Temporal LCeq/LAeq Room Evolution") + " (" + AppSettings.fastIntegrationTime + "s)"
        }
    }

    StackLayout {
        id: stackLayout
        objectName: "stackLayout"
        currentIndex: bar.currentIndex
        Layout.columnSpan: 3
        Layout.fillWidth: true
        Layout.fillHeight: true

        Item {
            id: tablePage
            objectName: "tablePage"

            // Cells are sized from the page: the columns share its width, the rows its height.
            onWidthChanged: Qt.callLater(tableView.forceLayout)
            onHeightChanged: Qt.callLater(tableView.forceLayout)

            // In the window's overlay; declared here, outside the page's layouts.
            ConfirmationDialog {
                id: confirmationDialog
                objectName: "confirmationDialog"
                parent: Overlay.overlay
                anchors.centerIn: parent
                modal: true
                title: qsTr("Confirm Values")
                iconSource: "qrc:/qt/qml/CommonUI/icons/check_black_24dp.svg"
                text: qsTr("Are you sure you want to confirm these values ?")
                rejectName: "confirmNoButton"
                rejectText: qsTr("No")
                acceptName: "confirmYesButton"
                acceptText: qsTr("Yes")

                onAccepted: {
                    if (QMLAudio.recordState === RecordState.StateRoomCorrectionDone) {
                        QMLAudio.recordState = RecordState.StateRoomCorrectionValidated
                    } else if (QMLAudio.recordState === RecordState.StateConsoleCorrectionDone) {
                        // The validation first: the Idle request of the unchecked button would cancel it.
                        QMLAudio.recordState = RecordState.StateReadyForMeasurement
                        correctionButton.checked = false
                    }
                }
            }

            VerticalHeaderView {
                id: verticalHeader
                objectName: "verticalHeader"
                syncView: tableView
                anchors.top: tableView.top
                anchors.left: parent.left
                clip: true
            }

            TableView {
                id: tableView
                objectName: "tableView"
                anchors.left: verticalHeader.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                columnSpacing: 1
                rowSpacing: 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: QMLAudio.correctionResultModel

                delegate: TableViewDelegate {
                    id: cell

                    readonly property real __cellWidth: root.Window.width === 0 ? 1
                        : (tablePage.width - verticalHeader.width - 2 * tableView.columns) / tableView.columns
                    // The row spacing is taken off as well, so that the rows end at the page's bottom.
                    readonly property real __cellHeight: root.Window.height === 0 ? 1
                        : (tablePage.height - tableView.y - tableView.rowSpacing * (tableView.rows - 1)) / tableView.rows

                    implicitWidth: Math.max(1, __cellWidth)
                    implicitHeight: Math.max(1, __cellHeight)

                    background: Rectangle {
                        color: cell.row === 0 ? cell.Material.backgroundColor : cell.Material.listHighlightColor
                    }

                    contentItem: Label {
                        text: cell.model.display ?? ""
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Math.max(1, 0.4 * Math.min(cell.implicitWidth, cell.implicitHeight))
                        // In a cell higher than wide the text must fit its width as well ("16000"
                        // in a narrow portrait column).
                        fontSizeMode: cell.implicitWidth > cell.implicitHeight ? Label.HorizontalFit : Label.Fit
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "chartPage"

            GraphsView {
                id: graphView
                objectName: "graphView"
                clip: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: -15
                Layout.rightMargin: 15
                Layout.topMargin: 10
                Layout.bottomMargin: 0

                theme: GraphsTheme {
                    backgroundVisible: false
                    colorScheme: AppSettings.baseSettings.darkModeEnabled ? GraphsTheme.ColorScheme.Dark
                                                                          : GraphsTheme.ColorScheme.Light
                }

                // Below two points the span is 0; the axis keeps a span of one second.
                axisX: ValueAxis {
                    min: QMLAudio.correctionModel.xMin
                    max: Math.max(QMLAudio.correctionModel.xMax, QMLAudio.correctionModel.xMin + 1)
                }
                axisY: ValueAxis {
                    min: 70
                    max: 110
                    tickInterval: 10
                }

                LineSeries {
                    id: lAeqLineSeries
                    objectName: "lAeqLineSeries"
                    name: "LAeq (" + AppSettings.fastIntegrationTime + "s)"
                    color: "#4e88f8"
                }
                LineSeries {
                    id: lCeqLineSeries
                    objectName: "lCeqLineSeries"
                    name: "LCeq (" + AppSettings.fastIntegrationTime + "s)"
                    color: "#ea4ef8"
                    strokeStyle: LineSeries.StrokeStyle.DashLine
                }
            }

            XYModelMapper {
                model: QMLAudio.correctionModel
                series: lAeqLineSeries
                orientation: Qt.Vertical
                xSection: 0
                ySection: 1
            }
            XYModelMapper {
                model: QMLAudio.correctionModel
                series: lCeqLineSeries
                orientation: Qt.Vertical
                xSection: 0
                ySection: 2
            }
        }
    }
}
