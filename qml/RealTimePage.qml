import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import QtGraphs
import CommonUI

// The running event and the microphone, above a time chart of the slow LAeq and LCeq, one point a
// minute, with the operator's maxima as two red lines and a legend that carries the overruns.
ScrollView {
    id: page

    // Range of the time axis for the chart's points. Times are milliseconds since the epoch; minutes
    // are those of local time. No point, a first point, or points that the current range does not
    // hold (the axis was never set for them) start thirty minutes from the quarter of an hour of the
    // first point (or of now). The step is a whole number of quarter-hours, at most six ticks; the
    // minimum is aligned to the step by the first point's minute and the maximum ends a whole number
    // of steps after the minimum, at or after the last point and never earlier than before.
    component AxisRangeRule: QtObject {
        readonly property double quarter: 900000

        // The range that follows {axisMin, axisMax} for count points from first to last at now:
        // {min, max, step}.
        function next(axisMin: double, axisMax: double, first: double, last: double, count: int,
                      now: double): var {
            let min = axisMin
            let max = axisMax
            if (count < 2 || !(first >= min && first <= max)) {
                const start = count > 0 ? first : now
                min = Math.floor(start / quarter) * quarter
                max = min + 2 * quarter
            }

            let quarters = Math.max(1, Math.ceil((max - min) / 5 / quarter))
            if (quarters > 4)
                quarters = Math.ceil(quarters / 4) * 4
            else if (quarters > 1)
                quarters = Math.ceil(quarters / 2) * 2
            const step = quarters * quarter
            const stepMinutes = quarters * 15

            // Minutes are moved back by their length, not set on the calendar: an hour that a change
            // of daylight saving time repeats keeps its own offset.
            if (count > 0) {
                const minMinute = new Date(min).getMinutes()
                const firstMinute = new Date(first).getMinutes()
                if (stepMinutes > 30 && minMinute !== 0)
                    min = first - firstMinute * 60000
                else if (stepMinutes <= 30 && minMinute % stepMinutes !== 0)
                    min = first - (firstMinute % stepMinutes) * 60000
            }

            const end = count > 0 ? Math.max(last, max) : max
            max = min + Math.ceil((end - min) / step) * step
            return { min: min, max: max, step: step }
        }
    }

    // Sets the axis range from the model's rows, which already hold the newest point when a handler
    // of rowsInserted runs (the series may not yet have it).
    function refreshGraphs() {
        const count = QMLRealTimeModel.rowCount()
        const range = internal.axisRange.next(xAxis.min.getTime(), xAxis.max.getTime(),
                                              count > 0 ? internal.pointTime(0) : NaN,
                                              count > 0 ? internal.pointTime(count - 1) : NaN,
                                              count, Date.now())
        if (xAxis.min.getTime() !== range.min)
            xAxis.min = new Date(range.min)
        if (xAxis.max.getTime() !== range.max)
            xAxis.max = new Date(range.max)
    }

    // The maxima across the axis range.
    function drawMaximumLines() {
        const from = xAxis.min.getTime()
        const to = xAxis.max.getTime()
        regulatoryLAeqSeries.clear()
        regulatoryLAeqSeries.append(from, AppSettings.maxdBA)
        regulatoryLAeqSeries.append(to, AppSettings.maxdBA)
        regulatoryLCeqSeries.clear()
        regulatoryLCeqSeries.append(from, AppSettings.maxdBC)
        regulatoryLCeqSeries.append(to, AppSettings.maxdBC)
    }

    // The page's own values, kept off its interface.
    MeasureThemeNumberItem.LevelFormat {
        id: internal

        readonly property bool landscape: page.Window.width >= page.Window.height
        readonly property real sectionWidth: (internal.landscape ? flowView.width / 2 : flowView.width)
                                             - flowView.padding - flowView.spacing
        readonly property AxisRangeRule axisRange: AxisRangeRule {}
        // A copy of the selected microphone's row, taken again at each notification of the index.
        readonly property var microphone: QMLAudioInputModel.get(QMLAudio.deviceIndex)
        readonly property string microphoneName: internal.text(internal.microphone, "name")
        readonly property real sensitivity: internal.microphone ? Number(internal.microphone.sensitivity) : NaN
        readonly property bool calibrated: internal.microphone ? internal.microphone.calibrated === true : false

        function text(row: var, key: string): string {
            const value = row ? row[key] : undefined
            return value === undefined || value === null ? "" : String(value)
        }

        function pointTime(row: int): double {
            const time = QMLRealTimeModel.data(QMLRealTimeModel.index(row, 0))
            return time instanceof Date ? time.getTime() : NaN
        }

        function seriesName(type: string, count: int, time: double): string {
            return type + " (" + qsTr("Overruns") + " : " + count + " | " + qsTr("Duration") + " : "
                   + internal.duration(time) + ")"
        }
    }

    Connections {
        target: QMLRealTimeModel
        function onRowsInserted() {
            page.refreshGraphs()
        }
    }

    XYModelMapper {
        series: lAeqLineSeries
        model: QMLRealTimeModel
        xSection: 0
        ySection: 1
    }

    XYModelMapper {
        series: lCeqLineSeries
        model: QMLRealTimeModel
        xSection: 0
        ySection: 2
    }

    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.horizontal.interactive: false
    contentWidth: page.availableWidth
    // The legend stands at the content's bottom: below the chart, at the page's bottom in landscape.
    contentHeight: Math.max(page.availableHeight,
                            flowView.y + graphView.y + graphView.height + legentItem.height)

    Flow {
        id: flowView

        anchors.top: parent.top
        width: page.availableWidth
        spacing: 5
        padding: 5

        ColumnLayout {
            objectName: "eventSection"
            width: internal.sectionWidth
            spacing: 10

            HeaderBar {
                Layout.fillWidth: true
                title: qsTr("Settings")
            }

            Label {
                objectName: "eventLabel"
                Layout.fillWidth: true
                text: (AppSettings.adultModeEnabled ? qsTr("Adult Event : ") : qsTr("Child Event : "))
                      + QMLAudio.eventName
            }

            Label {
                objectName: "microphoneLabel"
                Layout.fillWidth: true
                text: internal.microphoneName !== ""
                      ? internal.microphoneName + (internal.microphone.hasserial === true
                                                   ? " : SN°" + internal.text(internal.microphone, "serial") : "")
                      : qsTr("Microphone Not Found")
            }

            Label {
                objectName: "maximaLabel"
                Layout.fillWidth: true
                // Composed with the slow time, so shown as it stands in every language.
                text: "LCEq / LAeq max ( " + String(AppSettings.slowIntegrationTime / 60) + "min )" + " : "
                      + AppSettings.maxdBC + " dBC / " + AppSettings.maxdBA + " dBA"
            }
        }

        ColumnLayout {
            objectName: "microphoneSection"
            width: internal.sectionWidth
            spacing: 10

            HeaderBar {
                Layout.fillWidth: true
                title: qsTr("Microphone")
            }

            Label {
                id: sensitivityLabel

                objectName: "sensitivityLabel"
                Layout.fillWidth: true
                text: qsTr("Sensibility ( dBFS )") + " : "
                      + (QMLAudio.deviceIndex >= 0 && isFinite(internal.sensitivity)
                         ? internal.sensitivity.toFixed(3) + " dBFS" : "")
            }

            Label {
                objectName: "correctionLabel"
                Layout.fillWidth: true
                text: QMLAudio.correctionName !== "" ? qsTr("Correction applied") + " : " + QMLAudio.correctionName
                                                     : qsTr("Correction NOT applied")
            }

            Label {
                objectName: "calibrationLabel"
                Layout.fillWidth: true
                text: internal.calibrated
                      ? qsTr("Calibrated") + (internal.microphone.hascustomsensitivity === true ? " 94dB ( " : " ( ")
                        + Qt.formatDateTime(internal.microphone.calibrationdatetime, "dd/MM/yyyy hh:mm:ss") + " )"
                      : qsTr("NOT calibrated")
            }
        }

        GraphsView {
            id: graphView

            objectName: "graphView"
            // As wide as the window, but inside the page: its last time label stays on screen.
            width: Math.min(page.Window.width, flowView.width - 2 * flowView.padding)
            height: internal.landscape ? page.height - graphView.y - legentItem.height : page.height / 1.75
            marginLeft: -5
            marginRight: 20
            marginTop: 15
            marginBottom: 0

            theme: GraphsTheme {
                backgroundVisible: false
                colorScheme: AppSettings.baseSettings.darkModeEnabled ? GraphsTheme.ColorScheme.Dark
                                                                      : GraphsTheme.ColorScheme.Light
            }

            axisY: ValueAxis {
                id: yAxis

                min: 60
                max: 130
                tickInterval: 10
            }

            axisX: DateTimeAxis {
                id: xAxis

                labelFormat: "hh:mm"
                onMaxChanged: page.drawMaximumLines()
                // The axis shows UTC unless told otherwise; an empty zone name is the system's zone.
                Component.onCompleted: xAxis.timeZone = xAxis.timeZoneFromString("")
            }

            LineSeries {
                id: regulatoryLAeqSeries

                name: qsTr("LAeq Max")
                color: "#ff0000"
            }

            LineSeries {
                id: regulatoryLCeqSeries

                name: qsTr("LCeq Max")
                color: "#ff0000"
                strokeStyle: LineSeries.StrokeStyle.DashLine
            }

            LineSeries {
                id: lAeqLineSeries

                name: internal.seriesName("LAeq", QMLAudio.lAeqOverrunCount, QMLAudio.lAeqOverrunTime)
                color: "#4e88f8"
            }

            LineSeries {
                id: lCeqLineSeries

                name: internal.seriesName("LCeq", QMLAudio.lCeqOverrunCount, QMLAudio.lCeqOverrunTime)
                color: "#ea4ef8"
            }
        }
    }

    LegendItem {
        id: legentItem

        objectName: "legentItem"
        // Narrow windows wrap the names rather than cut the row.
        width: Math.min(legentItem.implicitWidth, page.availableWidth - 10)
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        inputChart: graphView
        inputSeries: [regulatoryLAeqSeries, regulatoryLCeqSeries, lCeqLineSeries, lAeqLineSeries]
    }

    Component.onCompleted: page.refreshGraphs()
}
