import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import QtGraphs
import zelmora
import TestSupport

// The chart page in windows of its own, on the real settings, controller and chart model: the test
// appends the model's rows as a measurement appends them.
TestCase {
    id: testCase
    name: "RealTimePage"
    when: windowShown

    readonly property double minute: 60000

    Component {
        id: windowComponent
        ApplicationWindow {
            property bool dark: true
            readonly property RealTimePage page: realTimePage
            visible: true
            Material.theme: dark ? Material.Dark : Material.Light
            Pane {
                anchors.fill: parent
                padding: 0
                RealTimePage {
                    id: realTimePage
                    anchors.fill: parent
                }
            }
        }
    }

    function openPage(width, height, dark) {
        AppSettings.baseSettings.darkModeEnabled = dark !== false
        const window = createTemporaryObject(windowComponent, testCase,
                                             { width: width || 1000, height: height || 700, dark: dark !== false })
        verify(window !== null)
        tryVerify(() => window.page.width === window.width && window.page.height === window.height)
        verify(waitForPolish(window))
        return window.page
    }

    function item(parent, name) {
        const found = findChild(parent, name)
        verify(found !== null, name)
        return found
    }

    function chart(page) {
        return item(page, "graphView")
    }

    // The series in the chart's order: LAeq maximum, LCeq maximum, LAeq, LCeq.
    function series(page, index) {
        return chart(page).seriesList[index]
    }

    // A local time of the test evening.
    function at(hours, minutes, seconds) {
        return new Date(2025, 5, 14, hours, minutes, seconds || 0)
    }

    function text(time) {
        return new Date(time).toString()
    }

    function compareAxis(page, min, max) {
        compare(text(chart(page).axisX.min), text(min), "axis minimum")
        compare(text(chart(page).axisX.max), text(max), "axis maximum")
    }

    // Both red lines: two points each, from the axis minimum to its maximum at the given levels.
    function compareLines(page, from, to, dBA, dBC) {
        for (const [index, level] of [[0, dBA], [1, dBC]]) {
            const line = series(page, index)
            compare(line.count, 2, line.name)
            compare(line.at(0).x, from.getTime(), line.name + " start")
            compare(line.at(1).x, to.getTime(), line.name + " end")
            compare(line.at(0).y, level, line.name)
            compare(line.at(1).y, level, line.name)
        }
    }

    function legendEntries(page) {
        const legend = item(page, "legentItem")
        const entries = []
        for (const child of legend.children) {
            if (child.objectName === "legendEntry")
                entries.push(child)
        }
        return entries
    }

    function collect(parent, name, found) {
        for (const child of parent.children) {
            if (child.objectName === name)
                found.push(child)
            collect(child, name, found)
        }
        return found
    }

    function init() {
        TestHooks.clearPoints()
        for (const name of ["lAeqOverrunCount", "lCeqOverrunCount", "lAeqOverrunTime", "lCeqOverrunTime"])
            TestHooks.setResult(name, 0)
        QMLAudio.eventName = ""
        TestHooks.setResult("correctionName", "")
        AppSettings.adultModeEnabled = true
        AppSettings.maxdBA = 102
        AppSettings.maxdBC = 118
        AppSettings.slowIntegrationTime = 900
    }
    function cleanupTestCase() {
        init()
        AppSettings.baseSettings.darkModeEnabled = true
    }

    function test_empty_model_shows_the_current_quarter() {
        const before = Date.now()
        const page = openPage()
        const after = Date.now()
        const min = chart(page).axisX.min.getTime()
        const max = chart(page).axisX.max.getTime()
        compare(min % (15 * minute), 0)
        verify(min <= after && min > before - 15 * minute, text(min))
        compare(max - min, 30 * minute)
        compareLines(page, new Date(min), new Date(max), 102, 118)
        compare(series(page, 2).count, 0)
        compare(series(page, 3).count, 0)
    }

    // The handler of the insertion sees the new row at once: the axis is never one point behind.
    function test_rows_move_the_axis_and_redraw_the_lines_on_a_new_maximum() {
        const page = openPage()
        TestHooks.appendPoint(at(14, 7), 96, 111)
        compareAxis(page, at(14, 0), at(14, 30))
        compareLines(page, at(14, 0), at(14, 30), 102, 118)
        compare(series(page, 2).count, 1)
        compare(series(page, 2).at(0).x, at(14, 7).getTime())
        compare(series(page, 2).at(0).y, 96)
        compare(series(page, 3).at(0).y, 111)

        // New maxima show in the summary at once, on the lines only with the next maximum.
        AppSettings.maxdBA = 99
        AppSettings.maxdBC = 110
        compare(item(page, "maximaLabel").text, "LCEq / LAeq max ( 15min ) : 110 dBC / 99 dBA")
        TestHooks.appendPoint(at(14, 20), 97, 112)
        compareAxis(page, at(14, 0), at(14, 30))
        compareLines(page, at(14, 0), at(14, 30), 102, 118)

        TestHooks.appendPoint(at(14, 31), 98, 113)
        compareAxis(page, at(14, 0), at(14, 45))
        compareLines(page, at(14, 0), at(14, 45), 99, 110)
        compare(series(page, 2).count, 3)
        compare(series(page, 3).at(2).y, 113)
    }

    function test_reset_empties_the_curves_and_keeps_the_axis() {
        const page = openPage()
        TestHooks.appendMinutes(at(20, 0), 61)
        compareAxis(page, at(20, 0), at(21, 0))
        compare(series(page, 2).count, 61)
        TestHooks.clearPoints()
        compare(series(page, 2).count, 0)
        compare(series(page, 3).count, 0)
        compareAxis(page, at(20, 0), at(21, 0))
        compareLines(page, at(20, 0), at(21, 0), 102, 118)

        // The next measurement's first point starts a window of its own.
        TestHooks.appendPoint(at(22, 37), 90, 100)
        compareAxis(page, at(22, 30), at(23, 0))
    }

    // A page made while the model already holds points takes its range from them, not from the
    // axis' initial years.
    function test_page_made_on_a_running_measurement() {
        TestHooks.appendMinutes(at(14, 17, 20), 30)
        const page = openPage()
        compareAxis(page, at(14, 15), at(15, 0))
        compare(series(page, 3).count, 30)
        compareLines(page, at(14, 15), at(15, 0), 102, 118)
    }

    function test_chart_series() {
        const page = openPage()
        const expected = [
            { name: "LAeq Max", color: "#ff0000", style: LineSeries.StrokeStyle.SolidLine },
            { name: "LCeq Max", color: "#ff0000", style: LineSeries.StrokeStyle.DashLine },
            { name: "LAeq (Overruns : 0 | Duration : 00:00:00)", color: "#4e88f8", style: LineSeries.StrokeStyle.SolidLine },
            { name: "LCeq (Overruns : 0 | Duration : 00:00:00)", color: "#ea4ef8", style: LineSeries.StrokeStyle.SolidLine }
        ]
        compare(chart(page).seriesList.length, expected.length)
        for (let i = 0; i < expected.length; ++i) {
            const line = series(page, i)
            compare(line.name, expected[i].name)
            verify(Qt.colorEqual(line.color, expected[i].color), line.name)
            compare(line.strokeStyle, expected[i].style, line.name)
        }
        compare(chart(page).axisX.labelFormat, "hh:mm")
        // Labels in the local time of the system, not in UTC.
        compare(chart(page).axisX.timeZoneAsString(), TestHooks.timeZoneId)
        compare(chart(page).axisY.min, 60)
        compare(chart(page).axisY.max, 130)
    }

    // A line series has its legend entry once the chart has drawn its points.
    function test_legend_order_and_markers() {
        const page = openPage()
        TestHooks.appendPoint(at(14, 7), 96, 111)
        tryVerify(() => legendEntries(page).length === 4)
        const entries = legendEntries(page)
        const expected = [
            { label: "LAeq Max", markers: 1, width: 16, color: "#ff0000" },
            { label: "LCeq Max", markers: 2, width: 8, color: "#ff0000" },
            { label: "LCeq (Overruns : 0 | Duration : 00:00:00)", markers: 1, width: 16, color: "#ea4ef8" },
            { label: "LAeq (Overruns : 0 | Duration : 00:00:00)", markers: 1, width: 16, color: "#4e88f8" }
        ]
        compare(entries.length, expected.length)
        for (let i = 0; i < expected.length; ++i) {
            const label = collect(entries[i], "legendLabel", [])
            const markers = collect(entries[i], "legendMarker", [])
            compare(label.length, 1)
            compare(label[0].text, expected[i].label)
            verify(Qt.colorEqual(label[0].color, chart(page).theme.axisY.labelTextColor), expected[i].label)
            compare(markers.length, expected[i].markers, expected[i].label)
            for (const marker of markers) {
                compare(marker.width, expected[i].width, expected[i].label)
                compare(marker.height, 5)
                verify(Qt.colorEqual(marker.color, expected[i].color), expected[i].label)
            }
        }
        // In order from left to right.
        for (let i = 1; i < entries.length; ++i)
            verify(entries[i].x > entries[i - 1].x + entries[i - 1].width)
    }

    function test_series_names_follow_the_overruns() {
        const page = openPage()
        TestHooks.appendPoint(at(14, 7), 96, 111)
        tryVerify(() => legendEntries(page).length === 4)
        TestHooks.setResult("lAeqOverrunCount", 3)
        TestHooks.setResult("lAeqOverrunTime", 3723000)
        compare(series(page, 2).name, "LAeq (Overruns : 3 | Duration : 01:02:03)")
        compare(series(page, 3).name, "LCeq (Overruns : 0 | Duration : 00:00:00)")
        TestHooks.setResult("lCeqOverrunCount", 1)
        TestHooks.setResult("lCeqOverrunTime", 59000)
        compare(series(page, 3).name, "LCeq (Overruns : 1 | Duration : 00:00:59)")
        // Past a day the hours keep counting.
        TestHooks.setResult("lCeqOverrunTime", 90061000)
        compare(series(page, 3).name, "LCeq (Overruns : 1 | Duration : 25:01:01)")
        // The legend makes its entries again for a new name.
        const legendText = index => {
            const entries = legendEntries(page)
            return entries.length === 4 ? collect(entries[index], "legendLabel", [])[0].text : ""
        }
        tryVerify(() => legendText(2) === "LCeq (Overruns : 1 | Duration : 25:01:01)", 5000, legendText(2))
        tryVerify(() => legendText(3) === "LAeq (Overruns : 3 | Duration : 01:02:03)", 5000, legendText(3))
    }

    function test_summary_data() {
        return [
            { tag: "adult event, no microphone", adult: true, event: "Concert 14.06", correction: "",
              slow: 900, eventLine: "Adult Event : Concert 14.06", correctionLine: "Correction NOT applied",
              maxima: "LCEq / LAeq max ( 15min ) : 118 dBC / 102 dBA" },
            { tag: "child event, a correction", adult: false, event: "Matinee", correction: "Main room",
              slow: 1000, eventLine: "Child Event : Matinee", correctionLine: "Correction applied : Main room",
              maxima: "LCEq / LAeq max ( " + String(1000 / 60) + "min ) : 104 dBC / 94 dBA" }
        ]
    }

    function test_summary(row) {
        const page = openPage()
        AppSettings.adultModeEnabled = row.adult
        AppSettings.slowIntegrationTime = row.slow
        QMLAudio.eventName = row.event
        TestHooks.setResult("correctionName", row.correction)
        compare(item(page, "eventLabel").text, row.eventLine)
        compare(item(page, "correctionLabel").text, row.correctionLine)
        compare(item(page, "maximaLabel").text, row.maxima)
        // No microphone here: the placeholder row.
        compare(QMLAudio.deviceIndex, -1)
        compare(item(page, "microphoneLabel").text, "Microphone Not Found")
        compare(item(page, "sensitivityLabel").text, "Sensibility ( dBFS ) : ")
        compare(item(page, "calibrationLabel").text, "NOT calibrated")
    }

    function test_layout_data() {
        return [
            { tag: "landscape", width: 1200, height: 760, landscape: true },
            { tag: "portrait", width: 700, height: 1000, landscape: false }
        ]
    }

    function test_layout(row) {
        TestHooks.setResult("lAeqOverrunCount", 12)
        TestHooks.setResult("lAeqOverrunTime", 3723000)
        const page = openPage(row.width, row.height)
        TestHooks.appendPoint(at(14, 7), 96, 111)
        tryVerify(() => legendEntries(page).length === 4)
        verify(waitForPolish(page.Window.window))
        const event = item(page, "eventSection")
        const microphone = item(page, "microphoneSection")
        const graph = chart(page)
        const legend = item(page, "legentItem")
        if (row.landscape) {
            compare(microphone.y, event.y)
            verify(microphone.x >= event.x + event.width)
            // Chart and legend fill the page below the summary: nothing to scroll.
            compare(graph.y + graph.height + legend.height, page.height)
            compare(page.contentHeight, page.height)
        } else {
            verify(microphone.y >= event.y + event.height)
            compare(graph.height, page.height / 1.75)
        }
        verify(graph.y >= Math.max(event.y + event.height, microphone.y + microphone.height))
        compare(graph.width, page.width - 10)
        // The legend below the chart, at the bottom of the content.
        const legendTop = legend.mapToItem(graph.parent, 0, 0).y
        verify(legendTop >= graph.y + graph.height - 1, legendTop)
        compare(legend.y + legend.height, page.contentHeight)
        // The whole legend inside the page, its names wrapped where the row is too narrow.
        verify(legend.x >= 0 && legend.x + legend.width <= page.width, legend.x + " " + legend.width)
        for (const label of collect(legend, "legendLabel", []))
            verify(label.implicitHeight <= label.height + 0.5 && label.contentWidth <= label.width + 0.5, label.text)
    }

    // An hour of points, looked at in both orientations and themes.
    function test_screenshot_data() {
        return [
            { tag: "landscape-dark", width: 1280, height: 800, dark: true },
            { tag: "portrait-light", width: 720, height: 1100, dark: false },
            { tag: "landscape-light", width: 1280, height: 800, dark: false },
            { tag: "portrait-dark", width: 720, height: 1100, dark: true }
        ]
    }

    function test_screenshot(row) {
        QMLAudio.eventName = "Concert 14.06"
        TestHooks.setResult("correctionName", "Main room")
        TestHooks.setResult("lAeqOverrunCount", 2)
        TestHooks.setResult("lAeqOverrunTime", 754000)
        TestHooks.setResult("lCeqOverrunCount", 1)
        TestHooks.setResult("lCeqOverrunTime", 61000)
        const page = openPage(row.width, row.height, row.dark)
        TestHooks.appendMinutes(at(20, 3, 10), 61)
        compareAxis(page, at(20, 0), at(21, 15))
        verify(waitForPolish(page.Window.window))
        verify(TestHooks.saveScreenshot(page.Window.window.contentItem, "realtime-" + row.tag) !== "")
    }
}
