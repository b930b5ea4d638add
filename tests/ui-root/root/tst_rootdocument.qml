import QtQuick
import QtQuick.Controls
import QtTest

// The real root document over the real objects: the menu built at each change of language, the
// page index through those rebuilds, the header's page requests, the wizard against the
// measurement window and the measurement window's closing rule.
RootFixture {
    id: testCase
    name: "RootDocument"

    readonly property var icons: [
        "qrc:/qt/qml/CommonUI/icons/person_black_24dp", "qrc:/qt/qml/CommonUI/icons/settings_black_24dp",
        "qrc:/zelmora/qml/icons/graphic_eq_black_24dp", "qrc:/zelmora/qml/icons/pin_black_24dp",
        "qrc:/zelmora/qml/icons/show_chart_black_24dp", "qrc:/qt/qml/CommonUI/icons/info_black_24dp.svg",
        "qrc:/qt/qml/CommonUI/icons/integration_instructions_black_24dp.svg"
    ]

    function init() {
        settings.locale = "en_EN"
        settings.displayBottomToolBarEnabled = true
        settings.windowX = 20
        settings.windowY = 20
        settings.windowWidth = 1000
        settings.windowHeight = 700
        settings.windowVisibility = Window.Windowed
        AppSettings.initialized = true
    }

    function test_menuBuiltAtLocaleChange() {
        const root = openRoot()
        const header = child(root, "headerToolBar")
        const pages = child(root, "mainSwipeView")

        // Before the application manager is ready: no rows, the Measurement page all the same.
        compare(root.menuModelCount, 0)
        compare(root.currentIndex, 3)
        compare(pages.currentIndex, 3)
        compare(root.currentItemName, "")
        compare(header.currentPage, "")
        verify(findChild(rootItem(root), "menuButton_0") === null)

        makeReady(root)
        compare(rowNames(root), englishNames)
        for (let i = 0; i < 7; ++i) {
            const row = root.mainMenuModel.get(i)
            compare(row.iconName, icons[i], "icon of row " + i)
            compare(row.position, i, "position of row " + i)
        }
        compare(root.currentIndex, 3)
        compare(pages.currentIndex, 3)
        compare(header.currentPage, "Measurement")
        compare(child(rootItem(root), "menuButton_6").text, "Logs")
        showPage(root, 3)
        screenshot(root, "measurement-dark-landscape")

        // Every page of the stack, in the order of the rows.
        const names = ["profilePage", "settingsPage", "correctionPage", "measurementPage", "realTimePage",
                       "aboutView", "logsView"]
        for (let p = 0; p < names.length; ++p)
            compare(pages.itemAt(p), child(root, names[p]), names[p])
    }

    // Each switch rebuilds the menu (the rows go and come back) on the page shown.
    function test_languageSwitchKeepsPage_data() {
        return [
            { tag: "French on Real Time", page: 4, from: "en_EN", to: "fr_FR", name: "Temps réel" },
            { tag: "English on Real Time", page: 4, from: "fr_FR", to: "en_EN", name: "Real Time" },
            { tag: "English on Logs", page: 6, from: "fr_FR", to: "en_EN", name: "Logs" },
            { tag: "French on Profile", page: 0, from: "en_EN", to: "fr_FR", name: "Profil" }
        ]
    }
    function test_languageSwitchKeepsPage(data) {
        settings.locale = data.from
        const root = openRoot()
        makeReady(root)
        compare(rowNames(root), data.from === "fr_FR" ? frenchNames : englishNames)

        root.currentIndex = data.page
        const pages = child(root, "mainSwipeView")
        tryCompare(pages, "currentIndex", data.page)
        const moves = []
        const record = () => moves.push(root.currentIndex)
        root.currentIndexChanged.connect(record)
        AppMgr.locale = Qt.locale(data.to)
        root.currentIndexChanged.disconnect(record)

        compare(rowNames(root), data.to === "fr_FR" ? frenchNames : englishNames)
        compare(root.currentIndex, data.page)
        compare(pages.currentIndex, data.page)
        compare(child(root, "menuPanel").currentIndex, data.page)
        compare(child(root, "headerToolBar").currentPage, data.name)
        compare(child(rootItem(root), "menuButton_" + data.page).text, data.name)
        // Not even for a moment on another page.
        compare(moves.filter(index => index !== data.page), [])
        if (data.to === "fr_FR") {
            showPage(root, data.page)
            screenshot(root, "french-page-" + data.page)
        }
    }

    function test_headerRequestsSelectPages_data() {
        return [
            { tag: "microphone", request: "requestMicrophone", page: 1 },
            { tag: "correction", request: "requestCorrection", page: 2 },
            { tag: "measure", request: "requestMeasure", page: 3 }
        ]
    }
    function test_headerRequestsSelectPages(data) {
        const root = openRoot()
        makeReady(root)
        root.currentIndex = 5
        const header = child(root, "headerToolBar")
        header[data.request]()
        compare(root.currentIndex, data.page)
        tryCompare(child(root, "mainSwipeView"), "currentIndex", data.page)
        compare(header.currentPage, englishNames[data.page])
    }

    function test_menuRequestOpensAndClosesDrawer() {
        const root = openRoot()
        makeReady(root)
        const header = child(root, "headerToolBar")
        const drawer = child(root, "menuPanel")
        header.requestMenu()
        tryCompare(drawer, "opened", true)
        header.requestMenu()
        tryCompare(drawer, "visible", false)
    }

    function test_wizardAgainstMeasurementWindow() {
        AppSettings.initialized = false
        const root = openRoot()
        makeReady(root)
        const wizard = child(root, "setupView")
        const floating = child(root, "measurementWindow")
        compare(floating.visible, false)
        // The wizard, with its four pages, lies open over the pages.
        tryCompare(wizard, "opened", true)
        compare(wizard.contentItem.objectName, "setupSwipeView")
        compare(wizard.contentItem.count, 4)
        compare(child(root, "setupHeaderBar").visible, true)
        screenshot(root, "first-run")

        AppSettings.initialized = true
        tryCompare(floating, "visible", true)
        tryCompare(wizard, "visible", false)
        compare(wizard.z, 10)
    }

    function test_measurementWindowClosingRule() {
        const root = openRoot()
        makeReady(root)
        const floating = child(root, "measurementWindow")
        tryCompare(floating, "visible", true)

        // The main window shows: the first close only minimizes.
        floating.close()
        compare(floating.visible, true)
        compare(floating.visibility, Window.Minimized)
        // Minimized: the next close hides it.
        floating.close()
        tryCompare(floating, "visible", false)

        // Closed, it stays closed until the set-up flag is written again.
        root.currentIndex = 1
        compare(floating.visible, false)
        AppSettings.initialized = true
        tryCompare(floating, "visible", true)

        // With the main window hidden a close goes through at once.
        floating.visibility = Window.Windowed
        root.visible = false
        floating.close()
        tryCompare(floating, "visible", false)
    }

    function test_themesAndOrientations_data() {
        return [
            { tag: "dark-portrait", dark: true, width: 600, height: 900 },
            { tag: "light-landscape", dark: false, width: 1000, height: 700 },
            { tag: "light-portrait", dark: false, width: 600, height: 900 }
        ]
    }
    function test_themesAndOrientations(data) {
        settings.darkModeEnabled = data.dark
        settings.windowWidth = data.width
        settings.windowHeight = data.height
        const root = openRoot()
        makeReady(root)
        tryCompare(root, "width", data.width)
        tryCompare(root, "height", data.height)
        for (const page of [3, 5]) {
            showPage(root, page)
            screenshot(root, "page" + page + "-" + data.tag)
        }
        settings.darkModeEnabled = true
    }
}
