import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import zelmora
import TestSupport

// The level tile's sizes and layout, and the level colour rule as its users apply it.
TestCase {
    id: testCase
    name: "LevelTile"
    when: windowShown
    width: 640
    height: 480

    // Tiles stand in a window of their own (a test case itself is not visible).
    Window {
        id: stage
        width: 700
        height: 500
        visible: true
    }

    Component {
        id: tileComponent
        MeasureThemeNumberItem {}
    }

    // A tile coloured by the level colour rule, as the page and the floating window colour theirs.
    Component {
        id: ruledTileComponent
        MeasureThemeNumberItem {
            id: ruledTile
            property real level: 88
            measureValue: String(level)
            measureColor: colorRule.color
            MeasureThemeNumberItem.LevelColorRule {
                id: colorRule
                index: ruledTile.measureIndex
                level: ruledTile.level
                foreground: ruledTile.Material.foreground
            }
        }
    }

    function createTile(properties) {
        const tile = createTemporaryObject(tileComponent, stage.contentItem, properties)
        verify(tile !== null)
        // Laid out, without waiting for a frame that nothing would ask for.
        verify(waitForPolish(stage))
        return tile
    }

    function label(tile, name) {
        const found = findChild(tile, name)
        verify(found !== null, name)
        return found
    }

    function test_sizes_data() {
        const texts = { typeText: "LAeq", titleText: "15min", unitText: "dBA" }
        return [
            { tag: "157 high, all texts", height: 157, texts: texts, type: 15, title: 15, measure: 104, unit: 15 },
            { tag: "157 high, value only", height: 157, texts: {}, type: 0, title: 0, measure: 104, unit: 0 },
            { tag: "0 high", height: 0, texts: texts, type: 0, title: 0, measure: 0, unit: 0 },
            { tag: "9.9 high", height: 9.9, texts: texts, type: 0, title: 0, measure: 6, unit: 0 },
            { tag: "301 high", height: 301, texts: texts, type: 30, title: 30, measure: 200, unit: 30 }
        ]
    }
    function test_sizes(data) {
        const properties = Object.assign({ width: 200, height: data.height, measureValue: "85" }, data.texts)
        const tile = createTile(properties)
        compare(tile.typeSize, data.type)
        compare(tile.titleSize, data.title)
        compare(tile.measureSize, data.measure)
        compare(tile.unitSize, data.unit)
    }

    function test_valueAlone() {
        const tile = createTile({ width: 300, height: 200, measureValue: 85 })
        compare(tile.measureValue, "85")
        compare(label(tile, "valueLabel").text, "85")
        verify(!label(tile, "titleLabel").visible)
        verify(!label(tile, "unitLabel").visible)
        const type = label(tile, "typeLabel")
        verify(type.visible)
        compare(type.height, 0)
        // The value takes the whole content area.
        const value = label(tile, "valueLabel")
        fuzzyCompare(value.height, tile.availableHeight, 1)
    }

    function test_titleFollowsItsText() {
        const tile = createTile({ width: 300, height: 200, titleText: "15min", typeText: "LAeq", measureValue: "85" })
        const title = label(tile, "titleLabel")
        verify(title.visible)
        // Centred on the whole tile, not on the columns beside the type label.
        const centre = title.mapToItem(tile, title.width / 2, 0).x
        fuzzyCompare(centre, tile.width / 2, 2)
        tile.titleText = ""
        compare(tile.titleSize, 0)
        verify(!title.visible)
        tile.titleText = "1s"
        compare(tile.titleSize, 20)
        verify(title.visible)
    }

    function test_valueShrinksToFit_data() {
        return [
            { tag: "tall and narrow", width: 60, height: 400, type: "LCeq" },
            { tag: "short and wide", width: 600, height: 60, type: "LCeq" },
            { tag: "square", width: 300, height: 300, type: "LCeq" },
            { tag: "slow tile in portrait", width: 300, height: 480, type: "LCeq" },
            { tag: "band tile in portrait", width: 120, height: 300, type: "1000 Hz" },
            { tag: "band tile in landscape", width: 160, height: 250, type: "1000 Hz" }
        ]
    }
    function test_valueShrinksToFit(data) {
        const tile = createTile({ width: data.width, height: data.height, measureValue: "118",
                                  typeText: data.type, titleText: "15min", unitText: "dBC" })
        compare(tile.measureSize, Math.trunc(data.height / 1.5))
        const labels = ["typeLabel", "titleLabel", "valueLabel", "unitLabel"].map(name => label(tile, name))
        // The type and the title share the top row without running into each other.
        const crowded = Shown.crowded(labels, 4)
        verify(crowded.length === 0, crowded.join("; "))
        for (const item of labels) {
            const name = item.objectName
            verify(item.width >= 1, name + " has a box")
            // Inside the tile's content area, and the text inside its box.
            const topLeft = item.mapToItem(tile, 0, 0)
            verify(topLeft.x >= tile.leftPadding - 0.5 && topLeft.x + item.width <= tile.width - tile.rightPadding + 0.5,
                   name + " x " + topLeft.x + " width " + item.width)
            verify(topLeft.y >= tile.topPadding - 0.5 && topLeft.y + item.height <= tile.height - tile.bottomPadding + 0.5,
                   name + " y " + topLeft.y + " height " + item.height)
            const room = item.width - item.leftPadding - item.rightPadding
            verify(item.contentWidth <= room + 1, name + " " + item.contentWidth + " > " + room)
            verify(item.contentHeight <= item.height + 1, name + " " + item.contentHeight + " > " + item.height)
        }
        const value = label(tile, "valueLabel")
        verify(value.width >= tile.availableWidth - 1)
        verify(value.contentWidth > 0 && value.contentHeight > 0)
    }

    // Where the width limits the number (band tiles, portrait), it takes the whole content width
    // less what one step of the whole-pixel size leaves: legible from across the room.
    function test_valueUsesTheWidth_data() {
        return [
            { tag: "tall and narrow", width: 60, height: 400, value: "118" },
            { tag: "band tile in portrait", width: 120, height: 300, value: "94" },
            { tag: "band tile in landscape", width: 160, height: 250, value: "104" }
        ]
    }
    function test_valueUsesTheWidth(data) {
        const tile = createTile({ width: data.width, height: data.height, measureValue: data.value,
                                  typeText: "1000 Hz", titleText: "15min", unitText: "dBA" })
        const value = label(tile, "valueLabel")
        verify(value.contentHeight < value.height, "limited by the width")
        verify(value.contentWidth >= tile.availableWidth * 0.95,
               value.contentWidth + " of " + tile.availableWidth)
        verify(value.contentWidth <= tile.availableWidth + 1)
        TestHooks.saveScreenshot(tile, "narrow-" + data.width + "x" + data.height)
    }

    function test_colorRule() {
        const tile = createTemporaryObject(ruledTileComponent, stage.contentItem, { width: 200, height: 150 })
        verify(tile !== null)
        const foreground = tile.Material.foreground
        // Undefined assigns nothing: the style's text colour.
        verify(Qt.colorEqual(tile.measureColor, foreground))
        const steps = [
            [1, AppSettings.lowLevelColor], [2, AppSettings.middleLevelColor], [3, AppSettings.highLevelColor],
            [0, foreground], [3, AppSettings.highLevelColor],
            // Anything else keeps the colour the value had.
            [4, AppSettings.highLevelColor], [-1, AppSettings.highLevelColor], ["2", AppSettings.highLevelColor],
            [1.5, AppSettings.highLevelColor], [undefined, AppSettings.highLevelColor],
            [null, AppSettings.highLevelColor], [NaN, AppSettings.highLevelColor],
            [2, AppSettings.middleLevelColor], [true, AppSettings.middleLevelColor]
        ]
        for (const [index, colour] of steps) {
            tile.measureIndex = index
            verify(Qt.colorEqual(tile.measureColor, colour), "index " + index + ": " + tile.measureColor + " != " + colour)
        }
        // A level that is no finite number has no colour class, whatever the index kept from the
        // last measured one; a measured level takes the index again.
        const levels = [
            [NaN, 1, foreground], [-Infinity, 1, foreground], [Infinity, 3, foreground],
            [87.6, 3, AppSettings.highLevelColor], [NaN, 2, foreground], [70, 2, AppSettings.middleLevelColor],
            [NaN, 0, foreground], [70, 0, foreground]
        ]
        for (const [level, index, colour] of levels) {
            tile.measureIndex = index
            tile.level = level
            verify(Qt.colorEqual(tile.measureColor, colour),
                   "level " + level + " index " + index + ": " + tile.measureColor + " != " + colour)
        }
        compare(String(AppSettings.middleLevelColor).toUpperCase(), "#FFC000")
    }

    function test_colorFollowsSettingsAndTheme() {
        const tile = createTemporaryObject(ruledTileComponent, stage.contentItem, { width: 200, height: 150, measureIndex: 2 })
        verify(tile !== null)
        const middle = String(AppSettings.middleLevelColor)
        try {
            AppSettings.middleLevelColor = "#123456"
            verify(Qt.colorEqual(tile.measureColor, "#123456"))
        } finally {
            AppSettings.middleLevelColor = middle
        }
        tile.measureIndex = 0
        tile.Material.theme = Material.Dark
        verify(Qt.colorEqual(tile.measureColor, tile.Material.foreground))
        tile.Material.theme = Material.Light
        verify(Qt.colorEqual(tile.measureColor, tile.Material.foreground))
    }
}
