import QtQuick
import QtQuick.Controls
import QtTest
import zelmora
import TestSupport

// The room configurations on the real settings and room model: adding, the name checks, the keys
// of the name dialog, deleting and the search.
TestCase {
    id: testCase

    name: "RoomConfigItem"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property RoomConfigItem item

    Component {
        id: itemComponent

        Pane {
            property alias item: roomConfigItem

            width: testCase.width
            height: testCase.height

            RoomConfigItem {
                id: roomConfigItem

                width: parent.width
            }
        }
    }

    SignalSpy {
        id: messageSpy

        target: AppMgr
        signalName: "messageChanged"
    }

    function init() {
        wait(0)
        QMLAudio.audioMeasuring = false
        while (QMLRoomModel.rowCount() > 0)
            AppSettings.removeRoom(0)
        AppSettings.filterRooms("")
        compare(AppSettings.roomIndex, -1)
        messageSpy.clear()
        const pane = createTemporaryObject(itemComponent, testCase)
        verify(pane !== null)
        item = pane.item
        waitForRendering(pane)
    }

    function cleanup() {
        QMLAudio.audioMeasuring = false
    }

    function named(objectName) {
        const found = Find.byName(item, objectName)
        verify(found !== null, objectName)
        return found
    }

    // A dialog of the item (popups are no child items).
    function dialog(objectName) {
        const found = Find.objectByName(item, objectName)
        verify(found !== null, objectName)
        return found
    }

    function rooms() {
        const names = []
        for (let row = 0; row < QMLRoomModel.rowCount(); ++row)
            names.push(QMLRoomModel.data(QMLRoomModel.index(row, 0)))
        return names
    }

    function row(index) {
        const list = named("roomListView")
        list.forceLayout()
        const found = list.itemAtIndex(index)
        verify(found !== null, "row " + index)
        return found
    }

    function deleteButton(index) {
        const found = Find.byText(row(index), "-")
        verify(found !== null)
        return found
    }

    // Opens the name dialog as a person does, and waits until it has opened and its field has the
    // focus (what the person types goes there).
    function openNameDialog() {
        mouseClick(named("addConfigurationButton"))
        const field = Find.byName(testCase.Window.contentItem, "roomNameTextField")
        verify(field !== null)
        const nameDialog = dialog("roomNameDialog")
        Popups.opened(testCase, nameDialog, testCase.Window.window, 5000, "the name dialog")
        Popups.focused(testCase, nameDialog, field, testCase.Window.window)
        return field
    }

    function nameDialogOpen() {
        return dialog("roomNameDialog").visible
    }

    function typeInto(field, text) {
        for (const ch of text)
            field.insert(field.cursorPosition, ch)
    }

    function addButton() {
        return Find.byName(testCase.Window.contentItem, "roomNameAddButton")
    }

    function test_addToEmptyList() {
        compare(QMLRoomModel.rowCount(), 0)
        const field = openNameDialog()
        compare(field.text, "")
        verify(!addButton().visible)
        typeInto(field, "Salle A")
        verify(addButton().visible)
        TestHooks.saveScreenshot(testCase.Window.contentItem, "add_dialog")
        mouseClick(addButton())
        tryVerify(() => !nameDialogOpen())
        compare(rooms(), ["Salle A"])
        compare(AppSettings.roomIndex, 0)
        verify(row(0).highlighted)
        compare(named("roomListView").currentIndex, 0)
    }

    // What the "Add" button offers and what reaches the list.
    function test_addedName_data() {
        return [
            { tag: "trimmed", typed: "  Salle A  ", offered: true, stored: ["Salle A"] },
            { tag: "blanks only", typed: "   ", offered: false, stored: [] },
            { tag: "refused characters", typed: "a/b;c", offered: true, stored: ["abc"] },
            { tag: "31st character", typed: "abcdefghijklmnopqrstuvwxyz12345", offered: true,
              stored: ["abcdefghijklmnopqrstuvwxyz1234"] },
        ]
    }
    function test_addedName(data) {
        const field = openNameDialog()
        typeInto(field, data.typed)
        compare(addButton().visible, data.offered)
        if (data.offered)
            mouseClick(addButton())
        else
            TestHooks.pressKey(field, Qt.Key_Return)
        tryCompare(dialog("roomNameDialog"), "visible", !data.offered)
        compare(rooms(), data.stored)
        compare(AppSettings.roomIndex, data.stored.length - 1)
    }

    function test_duplicateName() {
        AppSettings.addRoom("Salle A")
        AppSettings.addRoom("Salle B")
        const field = openNameDialog()
        typeInto(field, " Salle A")
        mouseClick(addButton())
        tryVerify(() => !nameDialogOpen())
        compare(messageSpy.count, 1)
        compare(messageSpy.signalArguments[0][0], "Room or configuration Salle A already exists !")
        compare(rooms(), ["Salle A", "Salle B"])
        compare(AppSettings.roomIndex, 1)
    }

    function test_keys_data() {
        return [
            { tag: "Return with text", typed: "Scène", key: Qt.Key_Return, open: false, stored: ["Scène"] },
            { tag: "Return empty", typed: "", key: Qt.Key_Return, open: true, stored: [] },
            { tag: "Return on blanks", typed: "  ", key: Qt.Key_Return, open: true, stored: [] },
            { tag: "keypad Enter with text", typed: "Scène", key: Qt.Key_Enter, open: false, stored: [] },
        ]
    }
    function test_keys(data) {
        const field = openNameDialog()
        typeInto(field, data.typed)
        TestHooks.pressKey(field, data.key)
        tryCompare(dialog("roomNameDialog"), "visible", data.open)
        compare(rooms(), data.stored)
    }

    function test_cancel() {
        const field = openNameDialog()
        typeInto(field, "Salle A")
        mouseClick(Find.byName(testCase.Window.contentItem, "roomNameCancelButton"))
        tryVerify(() => !nameDialogOpen())
        compare(rooms(), [])
    }

    function test_delete_data() {
        return [
            { tag: "first while third selected", selected: 2, removed: 0, rooms: ["B", "C"], index: -1 },
            { tag: "third while first selected", selected: 0, removed: 2, rooms: ["A", "B"], index: 1 },
            { tag: "second while second selected", selected: 1, removed: 1, rooms: ["A", "C"], index: 0 },
        ]
    }
    function test_delete(data) {
        for (const name of ["A", "B", "C"])
            AppSettings.addRoom(name)
        mouseClick(row(data.selected))
        compare(AppSettings.roomIndex, data.selected)
        mouseClick(deleteButton(data.removed))
        const dialogItem = dialog("suppressionDialog")
        Popups.opened(testCase, dialogItem, testCase.Window.window, 5000, "the delete dialog")
        compare(dialogItem.text,
                "Are you sure you want to delete configuration <b>" + ["A", "B", "C"][data.removed] + "</b> ?")
        TestHooks.saveScreenshot(testCase.Window.contentItem, "delete_dialog_" + data.removed)
        mouseClick(Find.byName(testCase.Window.contentItem, "suppressionDeleteButton"))
        tryVerify(() => !dialogItem.visible)
        compare(rooms(), data.rooms)
        compare(AppSettings.roomIndex, data.index)
    }

    // The dialog deletes the room it named, wherever the list has moved it meanwhile, and nothing
    // once that room is gone.
    function test_deleteAfterListChanged_data() {
        return [
            { tag: "moved up", shown: 2, change: () => AppSettings.removeRoom(0), rooms: ["B"] },
            { tag: "gone", shown: 1, change: () => AppSettings.removeRoom(1), rooms: ["A", "C"] },
            { tag: "cancelled", shown: 1, change: null, rooms: ["A", "B", "C"] },
        ]
    }
    function test_deleteAfterListChanged(data) {
        for (const name of ["A", "B", "C"])
            AppSettings.addRoom(name)
        mouseClick(deleteButton(data.shown))
        const dialogItem = dialog("suppressionDialog")
        Popups.opened(testCase, dialogItem, testCase.Window.window, 5000, "the delete dialog")
        if (data.change)
            data.change()
        mouseClick(Find.byName(testCase.Window.contentItem,
                               data.change ? "suppressionDeleteButton" : "suppressionCancelButton"))
        tryVerify(() => !dialogItem.visible)
        compare(rooms(), data.rooms)
    }

    function test_search() {
        for (const name of ["Zeta", "alpha", "Beta", "Gamma"])
            AppSettings.addRoom(name)
        mouseClick(row(1))
        const field = named("searchTextField")
        field.forceActiveFocus()
        field.text = "ET"
        // The matching rooms, in the filter model's order.
        tryCompare(field, "suggestionCount", 2)
        compare(QMLRoomFilterModel.data(QMLRoomFilterModel.index(0, 0)), "Beta")
        compare(QMLRoomFilterModel.data(QMLRoomFilterModel.index(1, 0)), "Zeta")
        field.popup.open()
        tryVerify(() => field.popup.opened)
        const list = field.popup.contentItem
        list.forceLayout()
        const suggestion = list.itemAtIndex(1)
        verify(suggestion !== null)
        compare(suggestion.text, "Zeta")
        TestHooks.saveScreenshot(testCase.Window.contentItem, "search_popup")
        mouseClick(suggestion)
        compare(AppSettings.roomIndex, 0)
        compare(field.text, "")
        tryVerify(() => !field.popup.visible)
        compare(QMLRoomFilterModel.rowCount(), 4)
    }
}
