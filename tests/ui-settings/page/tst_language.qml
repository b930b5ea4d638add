import QtQuick
import QtTest
import CommonUI
import zelmora
import TestSupport

// The stored language applied when the application manager becomes ready, a choice stored and
// applied, and every visible text following the catalogue both ways in one run (the program's
// catalogues: French, and the empty English one).
TestCase {
    id: testCase

    name: "Language"
    when: windowShown
    // A TestCase is invisible by default; what it holds must show and take the mouse.
    visible: true
    width: 1000
    height: 700

    Component {
        id: selectorComponent

        LanguageSelector {}
    }

    Component {
        id: pageComponent

        SettingsPage {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: logsComponent

        LogsView {
            width: 300
            height: 200
        }
    }

    function init() {
        // The previous test's items are deleted later; they must not cover this test's ones.
        wait(0)
        // A short log text: the view lays the whole text out again on every message.
        AppMgr.logs = ""
    }

    function cleanup() {
        AppSettings.baseSettings.locale = "fr_FR"
        AppMgr.locale = Qt.locale("en_EN")
    }

    function selectorOf(page) {
        return Find.find(page, item => item.valueRole === "value" && item.textRole === "text")
    }

    function test_storedLocaleAppliedWhenReady_data() {
        return [
            { tag: "French", stored: "fr_FR", index: 1, locale: "fr_FR", clear: "Effacer les logs" },
            { tag: "English", stored: "en_EN", index: 0, locale: "en_US", clear: "Clear Logs" },
            { tag: "unknown code", stored: "de_DE", index: -1, locale: "de_DE", clear: "Clear Logs" },
        ]
    }
    function test_storedLocaleAppliedWhenReady(data) {
        AppSettings.baseSettings.locale = data.stored
        const selector = createTemporaryObject(selectorComponent, testCase)
        const logs = createTemporaryObject(logsComponent, testCase, { y: 60 })
        compare(selector.currentIndex, -1)
        compare(selector.displayText, "")

        const localeSpy = Spy.on(testCase, AppMgr, "localeChanged")
        AppMgr.ready = true
        compare(localeSpy.count, 1)
        compare(selector.currentIndex, data.index)
        compare(selector.displayText, data.index < 0 ? "" : selector.model[data.index].text)
        compare(AppMgr.currentLocale(), data.locale)
        compare(AppSettings.baseSettings.locale, data.stored)
        verify(Find.byText(logs, data.clear) !== null, data.clear)
    }

    // French at start, English chosen, French chosen again: the codes stored as they stand and the
    // page's texts switching at once each time. The choice in one selector leaves another as it is.
    function test_choiceSwitchesTextsBothWays() {
        AppSettings.baseSettings.locale = "fr_FR"
        const page = createTemporaryObject(pageComponent, testCase)
        const other = createTemporaryObject(selectorComponent, testCase, { x: 700, y: 600, width: 200 })
        waitForRendering(page)
        AppMgr.ready = true

        const french = ["Réinitialiser les réglages", "Mode d'enregistrement", "Périphérique"]
        const english = ["Reset Settings", "Record Mode", "Device"]
        const shows = texts => texts.every(text => Find.byText(page, text) !== null)
        verify(shows(french))
        const selector = selectorOf(page)
        verify(selector !== null)
        compare(selector.currentIndex, 1)

        const steps = [
            { key: Qt.Key_Up, stored: "en_EN", locale: "en_US", texts: english, index: 0 },
            { key: Qt.Key_Down, stored: "fr_FR", locale: "fr_FR", texts: french, index: 1 },
        ]
        for (const step of steps) {
            selector.forceActiveFocus()
            keyClick(step.key)
            compare(selector.currentIndex, step.index)
            compare(AppSettings.baseSettings.locale, step.stored)
            compare(AppMgr.currentLocale(), step.locale)
            verify(shows(step.texts), step.stored)
            compare(other.currentIndex, 1, "the other selector keeps its entry")
        }

        // A choice in the other selector applies English but does not move the page's one.
        other.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(other.currentIndex, 0)
        compare(AppSettings.baseSettings.locale, "en_EN")
        verify(shows(english))
        compare(selector.currentIndex, 1)
    }
}
