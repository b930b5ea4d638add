import QtQuick
import QtTest
import TestSupport

// Opens the real root document with the stored settings given, as the program opens it, and tells
// the application manager that the window exists (the program's engine does that itself).
TestCase {
    id: fixture

    readonly property var settings: AppSettings.baseSettings
    readonly property url rootUrl: "qrc:/zelmora/qml/main_desktop.qml"
    readonly property var englishNames: ["Profile", "Settings", "Correction", "Measurement", "Real Time", "About",
                                         "Logs"]
    readonly property var frenchNames: ["Profil", "Réglages", "Correction", "Mesures", "Temps réel", "A propos",
                                        "Logs"]

    when: windowShown

    function openRoot(): var {
        const component = Qt.createComponent(rootUrl)
        verify(component.status === Component.Ready, component.errorString())
        const root = createTemporaryObject(component, fixture)
        verify(root !== null)
        tryCompare(root, "visible", true)
        waitForRendering(root.contentItem)
        return root
    }

    // The moment the program's engine reports the root object: the language selectors apply the
    // stored language and the menu is built.
    function makeReady(root: var) {
        AppMgr.onReady(root, rootUrl)
        tryCompare(root, "menuModelCount", 7)
    }

    // Below a window, also its bars and popups.
    function child(parent: var, name: string): var {
        let found = findChild(parent, name)
        if (found === null && parent.contentItem !== undefined && parent.contentItem.parent)
            found = findChild(rootItem(parent), name)
        verify(found !== null, name)
        return found
    }

    function rowNames(root: var): var {
        const names = []
        for (let i = 0; i < root.mainMenuModel.count; ++i)
            names.push(root.mainMenuModel.get(i).name)
        return names
    }

    // Shows the page and waits until the page stack has stopped moving.
    function showPage(root: var, page: int) {
        root.currentIndex = page
        const pages = child(root, "mainSwipeView")
        tryCompare(pages, "currentIndex", page)
        tryVerify(() => !pages.contentItem.moving
                  && Math.abs(pages.contentItem.contentX - pages.currentItem.x) < 1, 5000, "page " + page + " settled")
    }

    // What the window shows, saved under the name given.
    function screenshot(window: var, name: string) {
        waitForRendering(window.contentItem)
        verify(TestHooks.saveWindow(window, name) !== "", name)
    }

    // The window's root item: pages, bars and popups as the window shows them.
    function rootItem(root: var): var {
        let item = root.contentItem
        while (item.parent)
            item = item.parent
        return item
    }
}
