import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import CommonUI
import TestSupport

// The title pane: its height, the size of its title against the height and the width, an empty
// title, the theme, and how it looks in a short and in a tall window.
TestCase {
    id: testCase
    name: "HeaderBar"
    when: windowShown

    Component {
        id: windowComponent

        ApplicationWindow {
            id: window

            property alias page: page
            property alias implicitBar: implicitBar
            property alias stretchedBar: stretchedBar
            property bool dark: true

            visible: true
            Material.theme: dark ? Material.Dark : Material.Light

            Rectangle {
                id: page
                anchors.fill: parent
                color: window.Material.backgroundColor
            }
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 5
                spacing: 5

                HeaderBar {
                    id: implicitBar
                    Layout.fillWidth: true
                    title: "Record Mode"
                }
                Label {
                    Layout.fillWidth: true
                    text: "Content of the section"
                }
                HeaderBar {
                    id: stretchedBar
                    Layout.fillWidth: true
                    Layout.preferredHeight: window.height / 5
                    title: "Measurement Microphone"
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }

    Component {
        id: barComponent

        HeaderBar {}
    }

    function init() {
        // A title pane must never ask for a pixel size of 0, whatever its height.
        failOnWarning(/pixel size/i)
    }

    function openWindow(width, height, dark) {
        const window = createTemporaryObject(windowComponent, testCase, {
            width: width, height: height, dark: dark
        })
        verify(window)
        waitForRendering(window.page)
        return window
    }

    function titleOf(bar) {
        return bar.contentItem.children[0]
    }

    function test_implicitHeightTitleFillsContent() {
        const window = openWindow(640, 400, true)
        const bar = window.implicitBar
        compare(bar.height, 45)
        const label = titleOf(bar)
        compare(label.text, "Record Mode")
        verify(label.font.bold)
        compare(label.font.pixelSize, Math.floor(2 * bar.availableHeight))
        // Shrunk to fit the content height and no smaller than needed.
        verify(label.contentHeight <= bar.availableHeight + 0.5, label.contentHeight + " > " + bar.availableHeight)
        verify(label.contentHeight >= 0.75 * bar.availableHeight, label.contentHeight + " < " + bar.availableHeight)
    }

    function test_titleGrowsWithHeightNotWidth() {
        const window = openWindow(640, 400, true)
        const short = titleOf(window.implicitBar).contentHeight
        const tall = titleOf(window.stretchedBar)
        verify(window.stretchedBar.height > 45)
        verify(tall.contentHeight > short, tall.contentHeight + " <= " + short)

        const before = tall.contentHeight
        window.width = 1200
        waitForRendering(window.page)
        compare(window.stretchedBar.height, 80)
        compare(tall.contentHeight, before)
    }

    function test_emptyTitle() {
        const bar = createTemporaryObject(barComponent, testCase, { width: 300 })
        verify(bar)
        compare(bar.title, "")
        compare(bar.height, 45)
        compare(titleOf(bar).text, "")
    }

    function test_noHeightYet() {
        const bar = createTemporaryObject(barComponent, testCase, { title: "Title", height: 0 })
        verify(bar)
        waitForRendering(testCase)
        compare(bar.availableHeight, 0)
        // The smallest valid size is asked for, not 0 (which Qt refuses, keeping a stale size).
        compare(titleOf(bar).font.pixelSize, 1)
        bar.height = 60
        compare(titleOf(bar).font.pixelSize, Math.floor(2 * bar.availableHeight))
    }

    function test_followsTheme() {
        const window = openWindow(640, 400, true)
        const bar = window.implicitBar
        // A copy: a colour read from a property follows the property.
        const darkColor = String(bar.background.color)
        verify(Qt.colorEqual(darkColor, bar.Material.listHighlightColor))
        window.dark = false
        verify(Qt.colorEqual(bar.background.color, bar.Material.listHighlightColor))
        verify(!Qt.colorEqual(bar.background.color, darkColor))
    }

    function test_screenshots_data() {
        return [
            { tag: "landscape-dark", width: 640, height: 400, dark: true },
            { tag: "landscape-light", width: 640, height: 400, dark: false },
            { tag: "portrait-dark", width: 360, height: 640, dark: true },
            { tag: "portrait-light", width: 360, height: 640, dark: false },
            { tag: "short-dark", width: 640, height: 160, dark: true }
        ]
    }
    function test_screenshots(data) {
        const window = openWindow(data.width, data.height, data.dark)
        verify(TestHooks.saveScreenshot(window.contentItem.parent, "headerbar-" + data.tag) !== "")
        // The bars and the text between them lie in the window one below the other.
        const shown = window.implicitBar.parent.children
        const outside = Shown.outside(shown, window.contentItem)
        verify(outside.length === 0, outside.join("; "))
        const overlapping = Shown.overlapping(shown)
        verify(overlapping.length === 0, overlapping.join("; "))
        // Each title stands out from its bar, centred on it and within its height (a title wider
        // than its bar runs over the bar's ends); the short one fits its bar's width.
        for (const bar of [window.implicitBar, window.stretchedBar]) {
            const title = titleOf(bar)
            verify(!Qt.colorEqual(title.color, bar.background.color), bar.title)
            verify(title.contentHeight <= bar.height, bar.title + ": " + title.contentHeight + " > " + bar.height)
            const centre = title.mapToItem(bar, title.width / 2, title.height / 2)
            fuzzyCompare(centre.x, bar.width / 2, 1, bar.title)
            fuzzyCompare(centre.y, bar.height / 2, 1, bar.title)
        }
        const short = titleOf(window.implicitBar)
        verify(short.contentWidth <= window.implicitBar.availableWidth, short.contentWidth + " > " + window.implicitBar.availableWidth)
    }
}
