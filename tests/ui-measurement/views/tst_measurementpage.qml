import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import EngineAPI
import zelmora
import TestSupport

// The measurement page in windows of its own, on the real settings and controller (no microphone:
// the test writes the controller's published values as a measurement would).
TestCase {
    id: testCase
    name: "MeasurementPage"
    when: windowShown

    Component {
        id: windowComponent
        ApplicationWindow {
            property bool dark: true
            readonly property MeasurementPage page: measurementPage
            visible: true
            Material.theme: dark ? Material.Dark : Material.Light
            // The window's background, so that a screenshot shows what a person sees.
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

    function openPage(width, height, dark) {
        const window = createTemporaryObject(windowComponent, testCase,
                                             { width: width, height: height, dark: dark !== false })
        verify(window !== null)
        // Other tests share the display and may hold the focus: wait for the size, not activation.
        tryVerify(() => window.page.width === width && window.page.height === height)
        verify(waitForPolish(window))
        return window.page
    }

    function item(page, name) {
        const found = findChild(page, name)
        verify(found !== null, name)
        return found
    }

    function resetController() {
        for (const name of ["slowLAeq", "slowLCeq", "fastLAeq", "fastLCeq", "rawLAeq", "rawLCeq",
                            "slowMaxLAeq", "slowMaxLCeq", "slowLAeqThemeIndex", "slowLCeqThemeIndex",
                            "fastLAeqThemeIndex", "fastLCeqThemeIndex", "lAeqOverrunCount",
                            "lCeqOverrunCount", "lAeqOverrunTime", "lCeqOverrunTime"])
            TestHooks.setResult(name, 0)
        TestHooks.setResult("octaveASpectrums", [0, 0, 0, 0, 0, 0, 0, 0, 0, 0])
        TestHooks.setResult("octaveCSpectrums", [0, 0, 0, 0, 0, 0, 0, 0, 0, 0])
    }

    function init() {
        compare(QMLAudio.recordMode, RecordMode.ModeUndefined)
        resetController()
        AppSettings.displayFastLALCeq = true
        AppSettings.displaySpectrums = true
        AppSettings.invertDBValues = false
        AppSettings.slowIntegrationTime = 900
        AppSettings.fastIntegrationTime = 1
    }
    function cleanupTestCase() {
        init()
    }

    function test_columns_data() {
        const sizes = [
            { name: "landscape", width: 1000, height: 600, landscape: true },
            { name: "square", width: 700, height: 700, landscape: false },
            { name: "portrait", width: 600, height: 900, landscape: false }
        ]
        const rows = []
        for (const size of sizes)
            for (const fast of [true, false])
                for (const spectra of [true, false]) {
                    const columns = ["slow"]
                    if (size.landscape && fast)
                        columns.push("fast")
                    if (size.landscape && spectra)
                        columns.push("bands")
                    columns.push("labels")
                    rows.push({ tag: size.name + (fast ? " fast" : "") + (spectra ? " spectra" : ""),
                                width: size.width, height: size.height, fast: fast, spectra: spectra,
                                columns: columns })
                }
        return rows
    }
    function test_columns(data) {
        AppSettings.displayFastLALCeq = data.fast
        AppSettings.displaySpectrums = data.spectra
        const page = openPage(data.width, data.height)
        const count = data.columns.length
        const share = (data.width - (count - 1) * page.columnSpacing) / count
        const rowHeight = (data.height - page.rowSpacing) / 2
        for (const type of ["LAeq", "LCeq"]) {
            let x = 0
            for (const column of ["slow", "fast", "bands", "labels"]) {
                const cell = item(page, column + type)
                const shown = data.columns.indexOf(column) >= 0
                compare(cell.visible, shown, column + type)
                if (!shown)
                    continue
                fuzzyCompare(cell.x, x, 1, column + type + " x")
                fuzzyCompare(cell.width, share, 1, column + type + " width")
                fuzzyCompare(cell.height, rowHeight, 1, column + type + " height")
                x += share + page.columnSpacing
            }
        }
    }

    function test_rowsAndSpectrumTitle_data() {
        return [
            { tag: "LCeq on top", invert: false, top: "LCeq", titled: "bandsLCeq", titleBand: 0, bands: [0, 1, 2], aBands: [3, 4, 5] },
            { tag: "LAeq on top", invert: true, top: "LAeq", titled: "bandsLAeq", titleBand: 3, bands: [3, 4, 5], aBands: [3, 4, 5] }
        ]
    }
    function test_rowsAndSpectrumTitle(data) {
        AppSettings.invertDBValues = data.invert
        const page = openPage(1000, 600)
        const bottom = data.top === "LAeq" ? "LCeq" : "LAeq"
        for (const column of ["slow", "fast", "bands", "labels"]) {
            compare(item(page, column + data.top).y, 0, column + data.top)
            fuzzyCompare(item(page, column + bottom).y, (600 + page.rowSpacing) / 2, 1, column + bottom)
        }
        compare(item(page, "slow" + data.top).typeText, data.top)
        for (const type of ["LAeq", "LCeq"]) {
            const column = item(page, "bands" + type)
            const shown = type === "LAeq" ? [3, 4, 5] : [0, 1, 2]
            for (let i = 0; i < 10; ++i) {
                const band = item(column, "band" + i)
                compare(band.visible, shown.indexOf(i) >= 0, type + " band " + i)
                const titled = column.objectName === data.titled && i === data.titleBand
                compare(band.titleText, titled ? "Corrected Spectrum Values (1s)" : "", type + " band " + i)
            }
            // Three bands share the column's height, the lowest frequency on top.
            const first = item(column, "band" + shown[0])
            fuzzyCompare(first.height, column.height / 3, 1)
            compare(first.y, 0)
            compare(first.typeText, QMLAudio.octaveFrequencies[shown[0]] + " Hz")
        }
        compare(item(page, "band0").typeText, "31 Hz")
        compare(item(item(page, "bandsLAeq"), "band5").typeText, "1000 Hz")
    }

    function test_wholeDecibels_data() {
        return [
            { tag: "84.5", level: 84.5, text: "85" },
            { tag: "84.49", level: 84.49, text: "84" },
            { tag: "-0.5", level: -0.5, text: "0" },
            { tag: "-0.51", level: -0.51, text: "-1" },
            { tag: "102.5", level: 102.5, text: "103" },
            { tag: "NaN", level: NaN, text: "--" },
            { tag: "Infinity", level: Infinity, text: "--" },
            { tag: "-Infinity", level: -Infinity, text: "--" }
        ]
    }
    function test_wholeDecibels(data) {
        const page = openPage(1000, 600)
        TestHooks.setResult("slowLAeq", data.level)
        TestHooks.setResult("fastLCeq", data.level)
        TestHooks.setResult("rawLAeq", data.level)
        TestHooks.setResult("slowMaxLCeq", data.level)
        const bands = [1, 2, 3, data.level, 5, 6, 7, 8, 9, 10]
        TestHooks.setResult("octaveASpectrums", bands)
        TestHooks.setResult("octaveCSpectrums", [data.level, 2, 3, 4, 5, 6, 7, 8, 9, 10])
        compare(item(page, "slowLAeq").measureValue, data.text)
        compare(item(page, "fastLCeq").measureValue, data.text)
        compare(item(item(page, "bandsLAeq"), "band3").measureValue, data.text)
        compare(item(item(page, "bandsLCeq"), "band0").measureValue, data.text)
        compare(item(item(page, "bandsLAeq"), "band4").measureValue, "5")
        compare(item(page, "labelsLAeq").texts[2], "Raw (1s) : " + data.text + " dBA")
        compare(item(page, "labelsLCeq").texts[1], "Max (15min) : " + data.text + " dBC")
    }

    function test_labels() {
        AppSettings.slowIntegrationTime = 90
        AppSettings.fastIntegrationTime = 5
        TestHooks.setResult("lCeqOverrunCount", 3)
        const page = openPage(1000, 600)
        const a = item(page, "labelsLAeq")
        compare(a.texts[0], "Reglementary : " + AppSettings.maxdBA + " dBA")
        compare(a.texts[1], "Max (1.5min) : 0 dBA")
        compare(a.texts[2], "Raw (5s) : 0 dBA")
        compare(a.texts[3], "Overruns : 0")
        compare(a.texts[4], "Duration : 00:00:00")
        compare(item(page, "labelsLCeq").texts[0], "Reglementary : " + AppSettings.maxdBC + " dBC")
        compare(item(page, "labelsLCeq").texts[3], "Overruns : 3")
        compare(item(page, "slowLAeq").titleText, "1.5min")
        compare(item(page, "fastLCeq").titleText, "5s")
        compare(item(item(page, "labelsLAeq"), "label0").text, a.texts[0])
        AppSettings.slowIntegrationTime = 900
        compare(item(page, "slowLCeq").titleText, "15min")
        compare(a.texts[1], "Max (15min) : 0 dBA")
        const maximum = AppSettings.maxdBA
        try {
            AppSettings.maxdBA = 99
            compare(a.texts[0], "Reglementary : 99 dBA")
        } finally {
            AppSettings.maxdBA = maximum
        }
    }

    function test_duration_data() {
        return [
            { tag: "zero", ms: 0, text: "00:00:00" },
            { tag: "1 h 2 min 5 s", ms: 3725000, text: "01:02:05" },
            { tag: "just under a day", ms: 86399999, text: "23:59:59" },
            { tag: "a day and an hour", ms: 90000000, text: "25:00:00" }
        ]
    }
    function test_duration(data) {
        const page = openPage(1000, 600)
        TestHooks.setResult("lAeqOverrunTime", data.ms)
        compare(item(page, "labelsLAeq").texts[4], "Duration : " + data.text)
        compare(item(page, "labelsLCeq").texts[4], "Duration : 00:00:00")
    }

    function test_colours_data() {
        return [{ tag: "dark", dark: true }, { tag: "light", dark: false }]
    }
    function test_colours(data) {
        const page = openPage(1000, 600, data.dark)
        const slow = item(page, "slowLAeq")
        const band = item(item(page, "bandsLAeq"), "band3")
        // The window's text colour in its theme.
        const foreground = page.parent.parent.Material.foreground
        verify(Qt.colorEqual(foreground, data.dark ? "#ffffff" : "#dd000000"), String(foreground))
        verify(Qt.colorEqual(slow.measureColor, foreground))
        TestHooks.setResult("slowLAeqThemeIndex", 2)
        TestHooks.setResult("octaveASpectrums", [0, 0, 0, 101, 0, 0, 0, 0, 0, 0])
        verify(Qt.colorEqual(slow.measureColor, AppSettings.middleLevelColor))
        verify(Qt.colorEqual(band.measureColor, foreground))
        verify(Qt.colorEqual(item(page, "slowLCeq").measureColor, foreground))
        TestHooks.setResult("slowLCeqThemeIndex", 3)
        verify(Qt.colorEqual(item(page, "slowLCeq").measureColor, AppSettings.highLevelColor))
        TestHooks.setResult("fastLAeqThemeIndex", 1)
        verify(Qt.colorEqual(item(page, "fastLAeq").measureColor, AppSettings.lowLevelColor))
        TestHooks.setResult("slowLAeqThemeIndex", 0)
        verify(Qt.colorEqual(slow.measureColor, foreground))

        // A level without a number reads "--" in the text colour, whatever index the controller
        // kept from the last measured second; a measured level takes its colour again.
        TestHooks.setResult("slowLAeqThemeIndex", 1)
        TestHooks.setResult("fastLCeqThemeIndex", 3)
        TestHooks.setResult("slowLAeq", NaN)
        TestHooks.setResult("fastLCeq", -Infinity)
        TestHooks.setResult("rawLAeq", NaN)
        const fast = item(page, "fastLCeq")
        for (const tile of [slow, fast]) {
            compare(tile.measureValue, "--")
            verify(Qt.colorEqual(item(tile, "valueLabel").color, foreground), tile.objectName + ": " + tile.measureColor)
        }
        const raw = item(item(page, "labelsLAeq"), "label2")
        compare(raw.text, "Raw (1s) : -- dBA")
        verify(Qt.colorEqual(raw.color, foreground), String(raw.color))
        TestHooks.setResult("fastLCeq", 125)
        verify(Qt.colorEqual(fast.measureColor, AppSettings.highLevelColor))
    }

    function test_emptyBandList() {
        const page = openPage(1000, 600)
        const column = item(page, "bandsLAeq")
        const tile = item(column, "band4")
        // New values every second keep the same tiles.
        TestHooks.setResult("octaveASpectrums", [1, 2, 3, 4, 5, 6, 7, 8, 9, 10])
        verify(item(column, "band4") === tile)
        compare(tile.measureValue, "5")
        TestHooks.setResult("octaveASpectrums", [])
        tryVerify(() => findChild(column, "band4") === null)
        for (let i = 0; i < 10; ++i)
            compare(findChild(column, "band" + i), null)
        // The other row keeps its bands.
        verify(item(item(page, "bandsLCeq"), "band0").visible)
    }

    function test_textSizes_data() {
        return [
            { tag: "landscape", width: 1200, height: 700 },
            { tag: "short", width: 1200, height: 260 },
            { tag: "narrow columns", width: 640, height: 600 },
            { tag: "portrait", width: 600, height: 900 }
        ]
    }
    function test_textSizes(data) {
        TestHooks.setResult("slowLCeq", 118)
        TestHooks.setResult("lAeqOverrunTime", 3725000)
        const page = openPage(data.width, data.height)
        const labelSize = Math.trunc(data.height / 30)
        for (const type of ["LAeq", "LCeq"]) {
            const slow = item(page, "slow" + type)
            compare(slow.measureSize, Math.trunc(data.height / 2 / 1.25))
            compare(slow.titleSize, Math.trunc(slow.height / 10))
            const fast = item(page, "fast" + type)
            compare(fast.measureSize, Math.trunc(data.height / 2 / 2))
            const bands = item(page, "bands" + type)
            const band = item(bands, type === "LAeq" ? "band3" : "band0")
            compare(band.measureSize, Math.trunc(bands.height))
            compare(band.typeSize, Math.trunc(band.height / 6))
            const labels = item(page, "labels" + type)
            for (let i = 0; i < 5; ++i) {
                const text = item(labels, "label" + i)
                compare(text.font.pixelSize, labelSize)
                verify(text.contentWidth <= text.width + 1, text.text + ": " + text.contentWidth + " > " + text.width)
            }
            for (const tile of [slow, fast, band]) {
                if (!tile.visible)
                    continue
                const value = item(tile, "valueLabel")
                verify(value.contentWidth <= value.width + 1, tile.objectName + " value too wide")
                verify(value.contentHeight <= value.height + 1, tile.objectName + " value too high")
            }
        }
    }

    function showSample() {
        TestHooks.setResult("slowLCeq", 112.6)
        TestHooks.setResult("slowLCeqThemeIndex", 2)
        TestHooks.setResult("slowLAeq", 103.2)
        TestHooks.setResult("slowLAeqThemeIndex", 3)
        TestHooks.setResult("fastLCeq", 109.4)
        TestHooks.setResult("fastLCeqThemeIndex", 1)
        TestHooks.setResult("fastLAeq", 98.5)
        TestHooks.setResult("fastLAeqThemeIndex", 1)
        TestHooks.setResult("rawLAeq", 97.7)
        TestHooks.setResult("rawLCeq", 108.1)
        TestHooks.setResult("slowMaxLAeq", 103.4)
        TestHooks.setResult("slowMaxLCeq", 113)
        TestHooks.setResult("octaveASpectrums", [40, 62, 81, 90.4, 95.5, 96.2, 93, 88, 80, 70])
        TestHooks.setResult("octaveCSpectrums", [104.5, 106, 101.2, 93, 95.5, 96.2, 93, 88, 80, 70])
        TestHooks.setResult("lAeqOverrunCount", 2)
        TestHooks.setResult("lAeqOverrunTime", 3725000)
    }

    function test_screenshots_data() {
        return [
            { tag: "landscape-dark", width: 1280, height: 720, dark: true },
            { tag: "landscape-light", width: 1280, height: 720, dark: false },
            { tag: "landscape-inverted-no-fast", width: 1024, height: 600, dark: true, invert: true, fast: false },
            { tag: "portrait-dark", width: 600, height: 960, dark: true },
            { tag: "portrait-light", width: 600, height: 960, dark: false }
        ]
    }
    function test_screenshots(data) {
        AppSettings.invertDBValues = data.invert === true
        AppSettings.displayFastLALCeq = data.fast !== false
        showSample()
        const page = openPage(data.width, data.height, data.dark)
        verify(TestHooks.saveScreenshot(page.parent.parent, "page-" + data.tag) !== "")
        // The cells of both rows inside the page without overlapping, the fast column only in
        // landscape when asked for, the inverted order with LAeq on top, and no text cut short.
        const cells = []
        for (const type of ["LAeq", "LCeq"]) {
            for (const column of ["slow", "fast", "bands", "labels"])
                cells.push(item(page, column + type))
            compare(item(page, "fast" + type).visible, data.width > data.height && data.fast !== false, "fast" + type)
        }
        const top = data.invert === true ? "LAeq" : "LCeq"
        const bottom = top === "LAeq" ? "LCeq" : "LAeq"
        verify(item(page, "slow" + top).y < item(page, "slow" + bottom).y, top + " on top")
        const outside = Shown.outside(cells, page)
        verify(outside.length === 0, outside.join("; "))
        const overlapping = Shown.overlapping(cells)
        verify(overlapping.length === 0, overlapping.join("; "))
        const cut = Shown.cutTexts(page)
        verify(cut.length === 0, cut.join("; "))
        // Within each tile the texts stand apart, the type and the title above all where the title
        // shrinks to its box (portrait): never one word such as "LCeq15min".
        let titled = 0
        for (const type of ["LAeq", "LCeq"]) {
            const bands = item(page, "bands" + type)
            const tiles = [item(page, "slow" + type), item(page, "fast" + type)]
            for (let i = 0; i < 10; ++i)
                tiles.push(item(bands, "band" + i))
            for (const tile of tiles) {
                if (!tile.visible || !tile.parent.visible)
                    continue
                const texts = ["typeLabel", "titleLabel", "valueLabel", "unitLabel"].map(name => item(tile, name))
                if (texts[0].text !== "" && texts[1].visible)
                    ++titled
                const crowded = Shown.crowded(texts, 4)
                verify(crowded.length === 0, tile.objectName + ": " + crowded.join("; "))
            }
        }
        verify(titled >= (data.width > data.height ? 3 : 2), "tiles with a type and a title: " + titled)
    }
}
