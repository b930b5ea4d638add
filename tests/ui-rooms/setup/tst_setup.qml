import QtQuick
import QtQuick.Controls
import QtTest
import zelmora
import TestSupport

// The first-run setup wizard on the real settings, placed as the root document places it (above
// the pages, z 10): titles and buttons of each page, the conditions of "Next", validation, "Quit",
// and the dialogs of its pages above it.
TestCase {
    id: testCase

    name: "SetupView"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    property SetupView wizard

    Component {
        id: wizardComponent

        SetupView {
            z: 10
        }
    }

    readonly property var storedNames: ["establishment", "address", "postalCode", "city", "country"]
    readonly property var fieldNames: ["establishmentNameTextField", "streetNameTextField",
        "postalCodeTextField", "cityTextField", "countryTextField"]

    function init() {
        wait(0)
        for (const name of storedNames)
            AppSettings[name] = ""
        while (QMLRoomModel.rowCount() > 0)
            AppSettings.removeRoom(0)
        AppSettings.initialized = false
        wizard = createTemporaryObject(wizardComponent, testCase)
        verify(wizard !== null)
        tryVerify(() => wizard.opened)
    }

    function overlay() {
        return testCase.Window.contentItem
    }

    function named(objectName) {
        const found = Find.byName(overlay(), objectName)
        verify(found !== null, objectName)
        return found
    }

    function title() {
        return named("setupHeaderBar").title
    }

    // The visible footer buttons, left to right.
    function buttons() {
        return ["setupQuitButton", "setupPreviousButton", "setupNextButton", "setupValidateButton"]
            .map(named).filter(b => b.visible).map(b => b.text)
    }

    // Whether the popup holding the item named p_name shows.
    function shown(p_name) {
        const found = Find.byName(overlay(), p_name)
        return found !== null && found.visible
    }

    // Waits until the popup holding the item named p_name has opened (so clicks land).
    function settled(p_name) {
        tryVerify(() => shown(p_name), 5000, p_name + " shown")
        Popups.opened(testCase, Find.popupOf(Find.byName(overlay(), p_name)), testCase.Window.window,
                      5000, "the popup of " + p_name)
    }

    // Clicks a footer button and waits until the new page has slid into place.
    function step(p_name) {
        const button = named(p_name)
        verify(button.enabled, p_name)
        mouseClick(button)
        const view = named("setupSwipeView")
        tryVerify(() => Math.abs(view.currentItem.mapToItem(view, 0, 0).x - view.leftPadding) < 0.5)
    }

    function next() {
        step("setupNextButton")
    }

    function fillForm(texts) {
        for (let i = 0; i < 5; ++i) {
            const field = named(fieldNames[i])
            field.clear()
            field.insert(0, texts[i])
        }
    }

    function screenshot(name) {
        waitForRendering(overlay())
        verify(TestHooks.saveScreenshot(overlay(), name) !== "")
    }

    function test_navigation() {
        compare(title(), "1/4 : Language Selection")
        compare(buttons(), ["Quit", "Next"])
        verify(named("setupNextButton").enabled)
        screenshot("setup_page1")
        mouseClick(named("setupNextButton"))

        compare(title(), "2/4 : Establishment Information")
        compare(buttons(), ["Quit", "Previous", "Next"])
        verify(!named("setupNextButton").enabled)
        fillForm(["Le Club", "1 rue de la Paix", "75001", "Paris", ""])
        verify(!named("setupNextButton").enabled)
        named("countryTextField").insert(0, "France")
        verify(named("setupNextButton").enabled)
        screenshot("setup_page2")
        next()

        compare(title(), "3/4 : Configuration Settings")
        compare(buttons(), ["Quit", "Previous", "Next"])
        verify(!named("setupNextButton").enabled)
        AppSettings.addRoom("Salle A")
        verify(named("setupNextButton").enabled)
        AppSettings.removeRoom(0)
        verify(!named("setupNextButton").enabled)

        // Back and forth keeps what the pages hold.
        step("setupPreviousButton")
        compare(title(), "2/4 : Establishment Information")
        compare(named("countryTextField").text, "France")
        next()
        next_room()

        compare(title(), "4/4 : Microphone Settings")
        compare(buttons(), ["Quit", "Previous", "Validate"])
        screenshot("setup_page4")
    }

    // Adds a room through the page's own dialog, which must take the clicks above the wizard.
    function next_room() {
        mouseClick(named("addConfigurationButton"))
        settled("roomNameTextField")
        named("roomNameTextField").insert(0, "Salle A")
        screenshot("setup_page3_add_dialog")
        mouseClick(named("roomNameAddButton"))
        tryCompare(AppSettings, "roomIndex", 0)
        verify(named("setupNextButton").enabled)
        screenshot("setup_page3")
        next()
    }

    function goToLastPage() {
        next()
        fillForm(["  Le Club ", " 1 rue de la Paix", "75001  ", "\tParis", " France "])
        next()
        next_room()
        compare(title(), "4/4 : Microphone Settings")
    }

    function test_validateNo() {
        goToLastPage()
        mouseClick(named("setupValidateButton"))
        settled("setupNoButton")
        screenshot("setup_validate_dialog")
        mouseClick(named("setupNoButton"))
        tryVerify(() => !shown("setupNoButton"))
        verify(wizard.visible)
        compare(title(), "4/4 : Microphone Settings")
        for (const name of storedNames)
            compare(AppSettings[name], "", name)
        verify(!AppSettings.initialized)
    }

    function test_validateYes() {
        goToLastPage()
        // What is stored when the flag is set: the five values come first.
        const stored = []
        const record = () => stored.push(storedNames.map(n => AppSettings[n]))
        AppSettings.initializedChanged.connect(record)
        mouseClick(named("setupValidateButton"))
        settled("setupYesButton")
        mouseClick(named("setupYesButton"))
        AppSettings.initializedChanged.disconnect(record)
        verify(AppSettings.initialized)
        compare(stored, [["Le Club", "1 rue de la Paix", "75001", "Paris", "France"]])
        tryVerify(() => !wizard.visible)
    }

    function test_quit_data() {
        return [0, 1, 2, 3].map(page => ({ tag: "page " + (page + 1), page: page }))
    }
    function test_quit(data) {
        if (data.page > 0)
            next()
        if (data.page > 1) {
            fillForm(["a", "b", "c", "d", "e"])
            next()
        }
        if (data.page > 2)
            next_room()
        const before = TestHooks.powerOffs
        mouseClick(named("setupQuitButton"))
        compare(TestHooks.powerOffs, before + 1)
        verify(!AppSettings.initialized)
        for (const name of storedNames)
            compare(AppSettings[name], "", name)
    }

    // The pages' own popups open above the modal wizard and take the clicks there.
    function test_popupsAboveWizard() {
        const selector = Find.find(overlay(), i => i.valueRole === "value" && i.textRole === "text")
        verify(selector !== null)
        mouseClick(selector)
        tryVerify(() => selector.popup.opened)
        screenshot("setup_page1_language_popup")
        const english = Find.find(selector.popup.contentItem, i => i.text === "American English" && i.clicked !== undefined)
        verify(english !== null)
        mouseClick(english)
        tryVerify(() => !selector.popup.visible)
        compare(selector.currentIndex, 0)

        next()
        fillForm(["a", "b", "c", "d", "e"])
        next()
        AppSettings.addRoom("Salle A")
        AppSettings.addRoom("Salle B")
        const room = Find.find(overlay(), i => i.text === "Salle A" && i.highlighted !== undefined)
        mouseClick(Find.byText(room, "-"))
        settled("suppressionDeleteButton")
        screenshot("setup_page3_delete_dialog")
        mouseClick(named("suppressionDeleteButton"))
        tryVerify(() => !shown("suppressionDeleteButton"))
        compare(QMLRoomModel.rowCount(), 1)

        const search = named("searchTextField")
        search.forceActiveFocus()
        search.text = "salle"
        search.popup.open()
        tryVerify(() => search.popup.opened)
        screenshot("setup_page3_search_popup")
        search.popup.contentItem.forceLayout()
        mouseClick(search.popup.contentItem.itemAtIndex(0))
        compare(AppSettings.roomIndex, 0)
        tryVerify(() => !search.popup.visible)
    }
}
