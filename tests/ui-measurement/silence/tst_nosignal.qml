import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import EngineAPI
import zelmora
import TestSupport

// A rehearsal on the real controller measuring the virtual microphone, which then plays exact
// zeros: the main window (header and measurement page) and the floating window say that the
// seconds are not measured and still show every other read-out whole, in both orientations, both
// themes and both languages; the values without a number show it alike everywhere.
TestCase {
    id: testCase
    name: "NoSignal"
    when: windowShown

    Component {
        id: mainComponent
        ApplicationWindow {
            property bool dark: true
            readonly property alias bar: headerBar
            readonly property alias page: measurementPage
            visible: true
            Material.theme: dark ? Material.Dark : Material.Light
            header: HeaderToolBar {
                id: headerBar
                height: 64
            }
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

    Component {
        id: widgetComponent
        MeasurementWidgetItem {
            vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
            visible: true
            // The window's background behind the content, for the screenshot.
            Rectangle {
                parent: contentItem
                anchors.fill: parent
                z: -1
                color: Material.background
            }
        }
    }

    readonly property string warningEnglish: "No signal from the microphone: these seconds are not measured"
    readonly property string warningFrench: "Aucun signal du micro : ces secondes ne sont pas mesurées"

    function item(root, name) {
        const found = findChild(root, name)
        verify(found !== null, name)
        return found
    }

    // The item's rectangle in the coordinates of p_root.
    function rect(p_item, p_root) {
        const p = p_item.mapToItem(p_root, 0, 0)
        return { x: p.x, y: p.y, width: p_item.width, height: p_item.height }
    }

    function intersects(a, b) {
        const overlap = 0.5
        return a.x + a.width > b.x + overlap && b.x + b.width > a.x + overlap
            && a.y + a.height > b.y + overlap && b.y + b.height > a.y + overlap
    }

    // The visible texts below p_root that show something, depth first.
    function shownTexts(p_root) {
        const found = []
        const walk = node => {
            if (!node || !node.visible)
                return
            if (node.text !== undefined && node.font !== undefined && node.contentWidth !== undefined
                    && String(node.text) !== "" && node.width > 0)
                found.push(node)
            for (let i = 0; i < node.children.length; ++i)
                walk(node.children[i])
        }
        walk(p_root)
        return found
    }

    // A text fits its box: not elided, not wider or higher than it is (half a pixel of rounding).
    function verifyWhole(p_text, p_what) {
        verify(!p_text.truncated, p_what + " truncated: " + p_text.text)
        verify(p_text.contentWidth <= p_text.width - p_text.leftPadding - p_text.rightPadding + 0.5,
               p_what + " wider than its box: " + p_text.text + " " + p_text.contentWidth + " > " + p_text.width)
        verify(p_text.contentHeight <= p_text.height - p_text.topPadding - p_text.bottomPadding + 0.5,
               p_what + " higher than its box: " + p_text.text + " " + p_text.contentHeight + " > " + p_text.height)
    }

    function initTestCase() {
        AppSettings.establishment = "Le Club"
        AppSettings.addRoom("Grande salle")
        QMLAudio.refresh()
        tryVerify(() => QMLAudio.deviceIndex >= 0, 10000, "the virtual microphone is found")
        // A calibrated microphone and a short correction with the real console step: nothing is
        // missing before a measurement.
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, -30.0, 262))
        verify(QMLAudioInputModel.set(QMLAudio.deviceIndex, true, 259))
        verify(TestHooks.playSine(1000, -30))
        QMLAudio.recordState = RecordState.StateRoomCorrection
        compare(QMLAudio.recordState, RecordState.StateRoomCorrection)
        tryVerify(() => QMLAudio.correctionModel.rowCount() >= 3, 15000, "room seconds")
        QMLAudio.recordState = RecordState.StateRoomCorrectionDone
        QMLAudio.recordState = RecordState.StateRoomCorrectionValidated
        QMLAudio.recordState = RecordState.StateConsoleCorrection
        compare(QMLAudio.recordState, RecordState.StateConsoleCorrection)
        tryCompare(QMLAudio, "recordState", RecordState.StateConsoleCorrectionDone, 45000)
        QMLAudio.recordState = RecordState.StateReadyForMeasurement
        compare(QMLAudio.recordState, RecordState.StateReadyForMeasurement)
        verify(QMLAudio.correctionName !== "")
        QMLAudio.recordMode = RecordMode.ModeRehearsals
        tryVerify(() => QMLAudio.audioMeasuring, 5000, "the rehearsal measures")
        tryVerify(() => isFinite(QMLAudio.rawLAeq) && QMLAudio.rawLAeq > 0, 10000, "a measured second")
        tryVerify(() => isFinite(QMLAudio.slowLAeq) && QMLAudio.slowLAeq > 0, 10000, "a slow level")
    }

    function cleanupTestCase() {
        QMLAudio.recordMode = RecordMode.ModeUndefined
        AppMgr.locale = Qt.locale("en_EN")
        verify(TestHooks.playSine(1000, -30))
    }

    // The floating window first measures its tiles with a signal, then keeps them through the
    // silence: the warning stands beside the logo, where nothing else shows.
    function test_1_floatingWindow_data() {
        return [
            { tag: "landscape dark French", width: 640, height: 400, dark: true, french: true },
            { tag: "portrait light English", width: 400, height: 640, dark: false, french: false },
            { tag: "square dark English", width: 500, height: 500, dark: true, french: false }
        ]
    }
    function test_1_floatingWindow(data) {
        if (QMLAudio.noSignal) {
            verify(TestHooks.playSine(1000, -30))
            tryVerify(() => !QMLAudio.noSignal, 10000, "the signal is back")
        }
        AppMgr.locale = Qt.locale(data.french ? "fr_FR" : "en_EN")
        AppSettings.baseSettings.darkModeEnabled = data.dark
        const widget = createTemporaryObject(widgetComponent, testCase, { width: data.width, height: data.height })
        verify(widget !== null)
        tryVerify(() => widget.contentItem.width === data.width && widget.contentItem.height === data.height)
        verify(waitForPolish(widget))
        const tiles = [item(widget.contentItem, "laeqTile"), item(widget.contentItem, "lceqTile")]
        const warning = item(widget.contentItem, "noSignalLabel")
        verify(!warning.visible)
        const sizes = tiles.map(tile => rect(tile, widget.contentItem))

        verify(TestHooks.playSilence())
        tryVerify(() => QMLAudio.noSignal, 10000, "the warning comes")
        tryVerify(() => warning.visible)
        verify(waitForPolish(widget))
        compare(warning.text, data.french ? warningFrench : warningEnglish)
        // The tiles keep their place and size; the warning covers none of them and fits its box.
        for (let i = 0; i < tiles.length; ++i) {
            const now = rect(tiles[i], widget.contentItem)
            for (const key of ["x", "y", "width", "height"])
                fuzzyCompare(now[key], sizes[i][key], 0.5, tiles[i].objectName + " " + key)
            verify(!intersects(rect(warning, widget.contentItem), now), tiles[i].objectName + " covered")
        }
        verifyWhole(warning, "the warning")
        const inside = rect(warning, widget.contentItem)
        verify(inside.x >= -0.5 && inside.y >= -0.5 && inside.x + inside.width <= data.width + 0.5
               && inside.y + inside.height <= data.height + 0.5, "the warning inside the window")
        // The slow levels stay those of the measured seconds: numbers, no placeholder.
        for (const tile of tiles)
            verify(/^[0-9]+$/.test(tile.measureValue), tile.objectName + ": " + tile.measureValue)
        waitForRendering(widget.contentItem)
        verify(TestHooks.saveWindow(widget, "widget-no-signal-" + data.tag.replace(/ /g, "-")) !== "")
    }

    // The main window while the microphone is silent: the page makes room for its warning, the
    // header's cells keep their whole texts.
    function test_2_mainWindow_data() {
        return [
            { tag: "landscape dark French", width: 1280, height: 800, dark: true, french: true },
            { tag: "landscape light English", width: 1280, height: 800, dark: false, french: false },
            { tag: "portrait light English", width: 800, height: 1280, dark: false, french: false },
            { tag: "portrait dark French", width: 800, height: 1280, dark: true, french: true },
            { tag: "square dark French", width: 900, height: 900, dark: true, french: true }
        ]
    }
    function test_2_mainWindow(data) {
        AppMgr.locale = Qt.locale(data.french ? "fr_FR" : "en_EN")
        const window = createTemporaryObject(mainComponent, testCase,
                                             { width: data.width, height: data.height, dark: data.dark })
        verify(window !== null)
        tryVerify(() => window.contentItem.width === data.width)
        // The clock shows from the first tick of its timer.
        tryVerify(() => window.bar.currentTime !== "", 2000, "the clock runs")
        const page = window.page
        const bar = window.bar
        verify(TestHooks.playSilence())
        tryVerify(() => QMLAudio.noSignal, 10000, "the warning comes")
        verify(QMLAudio.audioMeasuring, "measuring goes on")
        // The one-second values have no number now.
        tryVerify(() => !isFinite(QMLAudio.rawLAeq) && !isFinite(QMLAudio.fastLAeq), 5000, "unmeasured seconds")
        verify(waitForPolish(window))
        waitForRendering(window.contentItem)

        // The page: the banner in a row of its own, above everything of the level rows.
        const banner = item(page, "noSignalBanner")
        verify(banner.visible)
        compare(banner.text, data.french ? warningFrench : warningEnglish)
        verifyWhole(banner, "the banner")
        const bannerRect = rect(banner, page)
        fuzzyCompare(bannerRect.width, page.width, 0.5)
        const labelSize = item(page, "label0").font.pixelSize
        verify(banner.font.pixelSize >= labelSize, "legible from across the room: " + banner.font.pixelSize)
        // What has no number shows in the window's text colour, not in that of the last level.
        const foreground = window.Material.foreground
        verify(Qt.colorEqual(foreground, data.dark ? "#ffffff" : "#dd000000"), String(foreground))
        let count = 0
        let unmeasured = 0
        for (const type of ["LAeq", "LCeq"]) {
            // The shown columns share the page's width equally, the banner row included.
            const shown = ["slow", "fast", "bands", "labels"].map(column => item(page, column + type))
                .filter(cell => cell.visible)
            compare(shown.length, data.width > data.height ? 4 : 2)
            const share = (page.width - (shown.length - 1) * page.columnSpacing) / shown.length
            for (const cell of shown)
                fuzzyCompare(cell.width, share, 1, cell.objectName + " width")
            for (const column of ["slow", "fast", "bands", "labels"]) {
                const cell = item(page, column + type)
                if (!cell.visible)
                    continue
                const texts = shownTexts(cell)
                for (const text of texts) {
                    ++count
                    verify(!intersects(bannerRect, rect(text, page)), column + type + " covered: " + text.text)
                    verifyWhole(text, column + type)
                    verify(text.text.indexOf("NaN") < 0 && text.text.indexOf("  ") < 0, text.text)
                    if (text.text.indexOf("--") >= 0) {
                        ++unmeasured
                        verify(Qt.colorEqual(text.color, foreground),
                               column + type + " \"" + text.text + "\" in " + text.color + ", not " + foreground)
                    }
                }
                // Texts side by side stand apart: a tile's type and title never read as one word
                // ("LCeq15min"), also where the narrow portrait tiles shrink the title.
                const crowded = Shown.crowded(texts, 4)
                verify(crowded.length === 0, column + type + ": " + crowded.join("; "))
            }
        }
        verify(count >= (data.width > data.height ? 40 : 18), "texts checked: " + count)
        verify(unmeasured >= (data.width > data.height ? 10 : 2), "texts without a number: " + unmeasured)

        // What has no number shows it alike on tiles and labels; the slow level stays a number.
        const rawText = (data.french ? "Non corrigé" : "Raw") + " (1s) : -- dBA"
        compare(item(page, "labelsLAeq").texts[2], rawText)
        compare(item(page, "fastLAeq").measureValue, "--")
        compare(item(item(page, "bandsLCeq"), "band0").measureValue, "--")
        verify(/^[0-9]+$/.test(item(page, "slowLAeq").measureValue), item(page, "slowLAeq").measureValue)
        compare(item(page, "labelsLCeq").texts[0], (data.french ? "Règlementaire" : "Reglementary") + " : 118 dBC")

        // The header: every visible cell shows its whole content, side by side.
        const warningCell = item(bar, "noSignalButton")
        verify(warningCell.visible)
        compare(warningCell.ToolTip.text, data.french ? warningFrench : warningEnglish)
        compare(warningCell.text, data.width > data.height ? (data.french ? "Pas de signal" : "No Signal") : "")
        const room = item(bar, "devicesComboxBox")
        compare(room.displayText, "Grande salle")
        const field = room.contentItem
        verify(field.contentWidth <= field.width - field.leftPadding - field.rightPadding + 0.5,
               "room name elided: " + field.contentWidth + " in " + field.width)
        const row = item(bar, "menuLayout")
        const cells = []
        for (const cell of row.children)
            if (cell.visible)
                cells.push(cell)
        cells.sort((a, b) => a.x - b.x)
        for (let i = 0; i < cells.length; ++i) {
            const cell = cells[i]
            const name = cell.objectName
            verify(cell.x >= -0.5 && cell.x + cell.width <= row.width + 0.5, name + " inside the bar")
            if (i > 0)
                verify(cell.x >= cells[i - 1].x + cells[i - 1].width - 0.5, name + " overlaps " + cells[i - 1].objectName)
            if (cell.fontSizeMode !== undefined)
                verifyWhole(cell, name)
            else if (cell !== room)
                verify(cell.width >= cell.implicitWidth - 0.5, name + " narrower than its content: "
                       + cell.width + " < " + cell.implicitWidth)
        }
        verify(TestHooks.saveWindow(window, "main-no-signal-" + data.tag.replace(/ /g, "-")) !== "")
        // Hovered, the cell gives the whole sentence.
        mouseMove(warningCell, warningCell.width / 2, warningCell.height / 2)
        tryVerify(() => warningCell.ToolTip.visible, 3000, "the tool tip shows")
        mouseMove(window.contentItem, 5, window.height - 5)
    }
}
