pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qt.labs.synchronizer
import CommonUI

// Root of the embedded layout: the main window with the device settings as an extra page and the
// on-screen keyboard over everything, and the floating measurement window on a second screen.
QtObject {
    id: app

    property MainWindow mainWindow: MainWindow {
        id: root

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
                [qsTr("Device Settings"), "qrc:/qt/qml/CommonUI/icons/devices_black_24dp"],
                [qsTr("About"), "qrc:/qt/qml/CommonUI/icons/info_black_24dp.svg"],
                [qsTr("Logs"), "qrc:/qt/qml/CommonUI/icons/integration_instructions_black_24dp.svg"]
            ]
            mainMenuModel.clear()
            for (const row of rows)
                mainMenuModel.append({ name: row[0], iconName: row[1], position: mainMenuModel.count })
        }

        header: HeaderToolBar {
            Synchronizer on visibility {
                property alias source: root.visibility
            }
            Synchronizer on currentPage {
                property alias source: root.currentItemName
            }

            onRequestMenu: (root.footer as LateralToolBar)?.requestOpenMenu()
            onRequestMicrophone: root.currentIndex = 1
            onRequestCalibration: {
                root.currentIndex = 1
                QMLAudio.startCalibration()
            }
            onRequestCorrection: root.currentIndex = 2
            onRequestMeasure: root.currentIndex = 3
        }

        Connections {
            target: AppMgr
            function onLocaleChanged() {
                root.rebuildMenu()
            }
        }

        SetupView {
            z: 10
            width: root.Overlay.overlay ? root.Overlay.overlay.width : 0
            height: root.Overlay.overlay ? root.Overlay.overlay.height : 0
        }

        SwipeView {
            id: mainSwipeView
            objectName: "mainSwipeView"

            anchors.fill: parent
            anchors.margins: 5
            clip: true
            focus: true

            Synchronizer on currentIndex {
                property alias source: root.currentIndex
            }

            ProfilePage {}
            SettingsPage {}
            CorrectionPage {}
            MeasurementPage {}
            RealTimePage {}
            DeviceSettings {
                id: deviceSettingsPage
            }
            AboutView {
                objectName: "aboutView"
                vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
            }
            LogsView {}
        }

        // Over every page and dialog while the platform's input panel is up.
        VirtualKeyboard {
            objectName: "virtualKeyboard"
            parent: root.Overlay.overlay
            anchors.fill: parent
            z: 99
            visible: Qt.inputMethod.visible // qmllint disable missing-property
        }
    }

    // On the second screen, once the first-run setup is done; none with a single screen.
    property MeasurementWidgetItem measurementWidgetItem: MeasurementWidgetItem {
        readonly property bool secondScreen: Qt.application.screens.length > 1 // qmllint disable missing-property

        vendorLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
        visible: secondScreen && AppSettings.initialized
        Component.onCompleted: {
            if (secondScreen)
                screen = Qt.application.screens[1] // qmllint disable missing-property
        }
    }
}
