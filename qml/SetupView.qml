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

    // One page of the wizard: as wide as the view and at least as high; a page taller than the
    // space the window leaves scrolls, while the footer's buttons stay in view.
    component PageScroller: ScrollView {
        id: scroller

        readonly property Item page: contentChildren.length > 0 ? contentChildren[0] : null

        // Taller than its view: the scroll bar shows all the time, beside the page, not over it.
        readonly property bool scrolls: contentHeight > height - topPadding - bottomPadding + 0.5

        // The page's own size, whether the scroll bar shows or not.
        implicitWidth: page ? page.implicitWidth : 0
        implicitHeight: page ? page.implicitHeight : 0
        padding: 0
        rightPadding: scrolls ? ScrollBar.vertical.width : 0
        contentWidth: availableWidth
        contentHeight: page ? page.implicitHeight : 0
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        clip: true

        Binding {
            target: scroller.page
            when: scroller.page !== null
            property: "width"
            value: scroller.availableWidth
        }
        Binding {
            target: scroller.page
            when: scroller.page !== null
            property: "height"
            value: Math.max(scroller.page ? scroller.page.implicitHeight : 0, scroller.availableHeight)
        }
    }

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

        PageScroller {
            objectName: "setupLanguagePage"

            LanguageSelector {
                id: languageSelector
            }
        }
        PageScroller {
            objectName: "setupEstablishmentPage"

            UserInfoItem {
                id: userInfoItem

                clip: true
            }
        }
        PageScroller {
            objectName: "setupConfigurationPage"

            RoomConfigItem {
                id: roomConfigItem

                clip: true
            }
        }
        PageScroller {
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
