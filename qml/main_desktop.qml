pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qt.labs.synchronizer
import CommonUI

// Root window: the window shell with the main menu and one page per menu row. The pages are empty
// until the application's pages take their places.
MainWindow {
    id: window

    title: Qt.application.name + " " + Qt.application.version
    systemTrayIconSource: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
    currentIndex: 3

    // Rebuilt at every change of language, so that the entries carry the new texts.
    function rebuildMenu() {
        const rows = [
            { name: qsTr("Profile"), iconName: "qrc:/qt/qml/CommonUI/icons/person_black_24dp" },
            { name: qsTr("Settings"), iconName: "qrc:/qt/qml/CommonUI/icons/settings_black_24dp" },
            { name: qsTr("Correction"), iconName: "qrc:/zelmora/qml/icons/graphic_eq_black_24dp" },
            { name: qsTr("Measurement"), iconName: "qrc:/zelmora/qml/icons/pin_black_24dp" },
            { name: qsTr("Real Time"), iconName: "qrc:/zelmora/qml/icons/show_chart_black_24dp" },
            { name: qsTr("About"), iconName: "qrc:/qt/qml/CommonUI/icons/info_black_24dp.svg" },
            { name: qsTr("Logs"), iconName: "qrc:/qt/qml/CommonUI/icons/integration_instructions_black_24dp.svg" }
        ]
        mainMenuModel.clear()
        for (const row of rows)
            mainMenuModel.append({ name: row.name, iconName: row.iconName, position: mainMenuModel.count })
    }

    // Written once, at the first frame on screen. Frames are swapped on the render thread, so the
    // handler lets go of the window afterwards: a notification from that thread still queued when
    // the program quits would never be freed.
    property bool shown: false
    Connections {
        target: window.shown ? null : window
        function onFrameSwapped() {
            window.shown = true
            console.info("Main window shown")
        }
    }

    Connections {
        target: AppMgr
        function onLocaleChanged() {
            window.rebuildMenu()
        }
        // Until the pages bring their language selectors, the stored language is applied here.
        function onReadyChanged() {
            AppMgr.locale = Qt.locale(AppSettings.baseSettings.locale)
        }
    }

    SwipeView {
        id: mainSwipeView
        objectName: "mainSwipeView"

        anchors.fill: parent
        anchors.margins: 5
        clip: true

        Synchronizer on currentIndex {
            property alias source: window.currentIndex
        }

        Repeater {
            model: 7
            delegate: Item {}
        }
    }
}
