pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qt.labs.synchronizer
import CommonUI

// Root window: the window shell with the header, the main menu, the first-run wizard, one page per
// menu row and the floating measurement window.
MainWindow {
    id: window

    title: Qt.application.name + " " + Qt.application.version
    systemTrayIconSource: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
    // Opens on "Measurement"; a plain value, so that emptying the menu does not move the page.
    currentIndex: 3

    // Rebuilt at every change of language: the rows carry the texts of the catalogue now installed.
    function rebuildMenu() {
        const rows = [
            { name: qsTr("Profile"), iconName: "qrc:/qt/qml/CommonUI/icons/person_black_24dp" },
            { name: qsTr("Settings"), iconName: "qrc:/qt/qml/CommonUI/icons/settings_black_24dp" },
            { name: qsTr("Correction"), iconName: "qrc:/zelmora/qml/icons/graphic_eq_black_24dp" },
            { name: qsTr("Measurement"), iconName: "qrc:/zelmora/qml/icons/pin_black_24dp" },
            { name: qsTr("Real Time"), iconName: "qrc:/zelmora/qml/icons/show_chart_black_24dp" },
            { name: qsTr("About"), iconName: "qrc:/qt/qml/CommonUI/icons/info_black_24dp.svg" }
        ]
        // The page index stays as it is while the rows go and come back.
        const shown = currentIndex
        mainMenuModel.clear()
        for (const row of rows)
            mainMenuModel.append({ name: row.name, iconName: row.iconName, position: mainMenuModel.count })
        mainMenuModel.append({ name: qsTr("Logs"),
                               iconName: "qrc:/qt/qml/CommonUI/icons/integration_instructions_black_24dp.svg",
                               position: mainMenuModel.count })
        currentIndex = shown
        console.info("Main menu built for " + AppMgr.currentLocale())
    }

    // Written once, at the first frame on screen. Frames are swapped on the render thread, so the
    // handler lets go of the window afterwards: a notification from that thread still queued when
    // the program quits would never be freed.
    property bool shown: false
    Connections {
        target: window.shown ? null : window
        function onFrameSwapped() {
            // Frames already queued from the render thread still arrive after the first.
            if (window.shown)
                return
            window.shown = true
            console.info("Main window shown")
        }
    }

    header: HeaderToolBar {
        id: headerToolBar
        objectName: "headerToolBar"

        Synchronizer on visibility {
            property alias source: window.visibility
        }
        Synchronizer on currentPage {
            property alias source: window.currentItemName
        }

        onRequestMenu: (window.footer as LateralToolBar).requestOpenMenu()
        onRequestMicrophone: window.currentIndex = 1
        onRequestCalibration: {
            window.currentIndex = 1
            QMLAudio.startCalibration()
        }
        onRequestCorrection: window.currentIndex = 2
        onRequestMeasure: window.currentIndex = 3
    }

    Connections {
        target: AppMgr
        function onLocaleChanged() {
            window.rebuildMenu()
        }
    }

    SetupView {
        id: setupView
        objectName: "setupView"
        z: 10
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

        ProfilePage {
            objectName: "profilePage"
        }
        SettingsPage {
            objectName: "settingsPage"
        }
        CorrectionPage {
            objectName: "correctionPage"
        }
        MeasurementPage {
            objectName: "measurementPage"
        }
        RealTimePage {
            objectName: "realTimePage"
        }
        AboutView {
            objectName: "aboutView"
            vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
        }
        LogsView {
            objectName: "logsView"
            visible: true
        }
    }

    // A window of its own beside the main one, shown once the first-run set-up is done.
    MeasurementWidgetItem {
        id: measurementWindow
        objectName: "measurementWindow"

        // A third of its screen each way, centred on it.
        function place() {
            const s = measurementWindow.screen
            width = Math.floor(s.width / 3)
            height = Math.floor(s.height / 3)
            x = Math.floor(s.virtualX + (s.width - width) / 2)
            y = Math.floor(s.virtualY + (s.height - height) / 2)
        }

        vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
        visible: AppSettings.initialized
        Component.onCompleted: place()

        // While the main window shows, closing only minimizes: the levels stay one click away.
        onClosing: close => {
            if (measurementWindow.visibility !== Window.Minimized && window.visible) {
                close.accepted = false
                measurementWindow.visibility = Window.Minimized
            }
        }
    }
}
