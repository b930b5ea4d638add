import QtQuick
import QtQuick.Controls
import QtTest
import zelmora
import TestSupport

// The room configurations locked while a measurement runs, on the virtual microphone (measuring
// needs a present, calibrated one).
TestCase {
    id: testCase

    name: "RoomConfigItemMeasuring"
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

    function initTestCase() {
        QMLAudio.refresh()
        tryVerify(() => QMLAudioInputModel.rowCount() > 0, 10000)
        QMLAudio.deviceIndex = 0
        // Marked calibrated with a sensitivity, as a finished calibration leaves it.
        verify(QMLAudioInputModel.set(0, -30.0, 262))
        verify(QMLAudioInputModel.set(0, true, 259))
    }

    function init() {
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

    function row(index) {
        const list = named("roomListView")
        list.forceLayout()
        const found = list.itemAtIndex(index)
        verify(found !== null, "row " + index)
        return found
    }

    function deleteButton(index) {
        return Find.byText(row(index), "-")
    }

    function dialog(objectName) {
        return Find.objectByName(item, objectName)
    }

    function nameDialogOpen() {
        return dialog("roomNameDialog").visible
    }

    function test_lockedWhileMeasuring() {
        for (const name of ["A", "B"])
            AppSettings.addRoom(name)
        QMLAudio.audioMeasuring = true
        verify(QMLAudio.audioMeasuring)
        verify(!named("addConfigurationButton").enabled)
        verify(!named("searchTextField").enabled)
        verify(!row(0).enabled)
        verify(!deleteButton(0).enabled)
        mouseClick(row(0))
        mouseClick(deleteButton(0))
        mouseClick(named("addConfigurationButton"))
        compare(AppSettings.roomIndex, 1)
        verify(!nameDialogOpen())
        verify(!dialog("suppressionDialog").visible)
        TestHooks.saveScreenshot(testCase.Window.contentItem, "measuring")
        QMLAudio.audioMeasuring = false
        verify(row(0).enabled)
        mouseClick(row(0))
        compare(AppSettings.roomIndex, 0)
    }
}
