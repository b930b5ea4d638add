pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import CommonUI

// The first-run setup: language, establishment, room configurations and microphone, then
// validation. Shown while the settings are not initialized; the components of the pages store
// their own settings as the user works, the wizard only the establishment's identity and the
// initialized flag, on confirmation.
Dialog {
    id: root

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(implicitWidth, parent ? parent.width - 20 : implicitWidth)
    height: Math.min(implicitHeight, parent ? parent.height - 20 : implicitHeight)
    visible: !AppSettings.initialized
    modal: true
    closePolicy: Popup.NoAutoClose

    header: HeaderBar {
        objectName: "setupHeaderBar"
        // Evaluated again on a change of language.
        title: (mainSwipeView.currentIndex + 1) + "/" + mainSwipeView.count + " : "
               + [qsTr("Language Selection"), qsTr("Establishment Information"),
                  qsTr("Configuration Settings"), qsTr("Microphone Settings")][mainSwipeView.currentIndex]
    }

    contentItem: SwipeView {
        id: mainSwipeView
        objectName: "setupSwipeView"

        // What "Next" needs on each page.
        readonly property bool pageComplete: currentIndex === 0
                                             || (currentIndex === 1 && userInfoItem.filled)
                                             || (currentIndex === 2 && AppSettings.roomIndex >= 0)

        interactive: false
        clip: true

        FormScrollView {
            objectName: "setupLanguagePage"

            LanguageSelector {
                id: languageSelector
            }
        }
        FormScrollView {
            objectName: "setupEstablishmentPage"

            UserInfoItem {
                id: userInfoItem

                clip: true
            }
        }
        FormScrollView {
            objectName: "setupConfigurationPage"

            RoomConfigItem {
                id: roomConfigItem

                clip: true
            }
        }
        FormScrollView {
            objectName: "setupMicrophonePage"

            MicroSettingsItem {
                clip: true
                headerBarVisible: false
            }
        }
    }

    // The wizard's own answers, each as wide as the others.
    footer: DialogFooter {
        dialog: root
        uniformCellSizes: true

        ToolButton {
            objectName: "setupQuitButton"
            Layout.fillWidth: true
            text: qsTr("Quit")
            onClicked: AppMgr.powerOff()
        }
        ToolButton {
            objectName: "setupPreviousButton"
            Layout.fillWidth: true
            visible: mainSwipeView.currentIndex > 0
            text: qsTr("Previous")
            onClicked: mainSwipeView.decrementCurrentIndex()
        }
        ToolButton {
            objectName: "setupNextButton"
            Layout.fillWidth: true
            visible: mainSwipeView.currentIndex < mainSwipeView.count - 1
            enabled: mainSwipeView.pageComplete
            text: qsTr("Next")
            onClicked: mainSwipeView.incrementCurrentIndex()
        }
        ToolButton {
            objectName: "setupValidateButton"
            Layout.fillWidth: true
            visible: mainSwipeView.currentIndex === mainSwipeView.count - 1
            text: qsTr("Validate")
            onClicked: confirmationDialog.open()
        }
    }

    ConfirmationDialog {
        id: confirmationDialog
        objectName: "setupConfirmationDialog"

        parent: Overlay.overlay
        anchors.centerIn: parent
        // Above the wizard, which takes every input below it.
        z: root.z + 1
        modal: false
        title: qsTr("Validate ?")
        text: qsTr("Are you sure you want to validate informations ?")
        rejectName: "setupNoButton"
        rejectText: qsTr("No")
        acceptName: "setupYesButton"
        acceptText: qsTr("Yes")

        onAccepted: {
            AppSettings.establishment = userInfoItem.establishmentName.trim()
            AppSettings.address = userInfoItem.streetName.trim()
            AppSettings.postalCode = userInfoItem.postalCode.trim()
            AppSettings.city = userInfoItem.city.trim()
            AppSettings.country = userInfoItem.country.trim()
            AppSettings.initialized = true
        }
    }
}
