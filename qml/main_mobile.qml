pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qt.labs.synchronizer
import CommonUI

// Root window of the mobile layout: the desktop's window, menu and pages, the setup wizard over the
// whole window, and no floating measurement window.
MainWindow {
    id: window

    systemTrayIconSource: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
    currentIndex: 3

    // Rebuilt at every change of language, so that the entries carry the new texts.
    function rebuildMenu() {
        const rows = [
            [qsTr("Profile"), "qrc:/qt/qml/CommonUI/icons/person_black_24dp"],
            [qsTr("Settings"), "qrc:/qt/qml/CommonUI/icons/settings_black_24dp"],
            [qsTr("Correction"), "qrc:/zelmora/qml/icons/graphic_eq_black_24dp"],
            [qsTr("Measurement"), "qrc:/zelmora/qml/icons/pin_black_24dp"],
            [qsTr("Real Time"), "qrc:/zelmora/qml/icons/show_chart_black_24dp"],
            [qsTr("About"), "qrc:/qt/qml/CommonUI/icons/info_black_24dp.svg"],
            [qsTr("Logs"), "qrc:/qt/qml/CommonUI/icons/integration_instructions_black_24dp.svg"]
        ]
        mainMenuModel.clear()
        for (const row of rows)
            mainMenuModel.append({ name: row[0], iconName: row[1], position: mainMenuModel.count })
    }

    header: HeaderToolBar {
        Synchronizer on visibility {
            property alias source: window.visibility
        }
        Synchronizer on currentPage {
            property alias source: window.currentItemName
        }

        onRequestMenu: (window.footer as LateralToolBar)?.requestOpenMenu()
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
        z: 10
        width: window.Overlay.overlay ? window.Overlay.overlay.width : 0
        height: window.Overlay.overlay ? window.Overlay.overlay.height : 0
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

        ProfilePage {}
        SettingsPage {}
        CorrectionPage {}
        MeasurementPage {}
        RealTimePage {}
        AboutView {
            objectName: "aboutView"
            vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
        }
        LogsView {}
    }
}
