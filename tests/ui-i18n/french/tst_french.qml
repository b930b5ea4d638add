import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import CommonUI
import zelmora
import TestSupport

// The header tool bar above the settings and measurement pages with French chosen: French texts
// and none of the English ones, in landscape and portrait, dark and light.
TestCase {
    id: testCase

    name: "French"
    when: windowShown

    Component {
        id: windowComponent

        ApplicationWindow {
            id: window

            property bool dark: true
            property alias page: loader.sourceComponent
            property alias frame: frame

            visible: true
            Material.theme: dark ? Material.Dark : Material.Light

            Rectangle {
                id: frame

                anchors.fill: parent
                color: window.Material.backgroundColor

                HeaderToolBar {
                    id: headerBar

                    width: parent.width
                    height: 64
                    currentPage: "Réglages"
                }
                Loader {
                    id: loader

                    anchors.top: headerBar.bottom
                    width: parent.width
                    height: parent.height - headerBar.height
                }
            }
        }
    }

    Component {
        id: settingsPage
        SettingsPage {}
    }

    Component {
        id: measurementPage
        MeasurementPage {}
    }

    // Every text an item below p_item shows.
    function shownTexts(p_item, p_texts) {
        if (!p_item || !p_item.visible)
            return p_texts
        if (typeof p_item.text === "string" && p_item.text !== "")
            p_texts.push(p_item.text)
        if (typeof p_item.placeholderText === "string" && p_item.placeholderText !== "")
            p_texts.push(p_item.placeholderText)
        for (let i = 0; i < p_item.children.length; ++i)
            shownTexts(p_item.children[i], p_texts)
        if (p_item.contentItem && p_item.children.indexOf(p_item.contentItem) < 0)
            shownTexts(p_item.contentItem, p_texts)
        return p_texts
    }

    function initTestCase() {
        AppMgr.locale = Qt.locale("fr_FR")
        compare(AppMgr.currentLocale(), "fr_FR")
    }

    function cleanupTestCase() {
        AppMgr.locale = Qt.locale("en_EN")
    }

    function test_pages_data() {
        const settings = {
            page: settingsPage,
            french: ["Mode d'enregistrement", "Seuils de déclenchement", "Affichage", "Mesures", "Mise en page",
                     "Divers", "Mode distant", "Langue", "Réinitialiser les réglages", "Périphérique"],
            english: ["Record Mode", "Trigger points", "Display", "Measurement", "Layout", "Miscellaneous",
                      "Remote Mode", "Language", "Reset Settings", "Device",
                      "Invert LA/LCeqs", "Menu Button", "Menu Toolbar", "Automatic", "Adult", "Child"]
        }
        const measurement = {
            page: measurementPage,
            french: ["Règlementaire", "Non corrigé", "Dépassements", "Durée"],
            english: ["Reglementary", "Raw", "Overruns", "Duration", "Corrected Spectrum Values (1s)"]
        }
        const rows = []
        for (const shape of [{ name: "landscape", width: 1280, height: 800 }, { name: "portrait", width: 600, height: 1000 }]) {
            for (const dark of [true, false]) {
                for (const [name, page] of [["settings", settings], ["measurement", measurement]]) {
                    rows.push({ tag: name + "-" + shape.name + "-" + (dark ? "dark" : "light"), page: page.page,
                                width: shape.width, height: shape.height, dark: dark,
                                french: page.french, english: page.english })
                }
            }
        }
        return rows
    }

    function test_pages(data) {
        const window = createTemporaryObject(windowComponent, testCase,
                                             { width: data.width, height: data.height, dark: data.dark, page: data.page })
        verify(window)
        waitForRendering(window.contentItem)
        const texts = shownTexts(window.contentItem, [])
        // A text may be the first piece of a longer one ("Règlementaire : 102 dBA").
        for (const text of data.french)
            verify(texts.some(t => t === text || t.startsWith(text + " ")), "shows \"" + text + "\"")
        for (const text of data.english)
            verify(!texts.some(t => t === text || t.startsWith(text + " ")), "shows no \"" + text + "\"")
        verify(TestHooks.saveScreenshot(window.frame, data.tag) !== "")
    }
}
