pragma Translator: SettingsPage

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.synchronizer
import CommonUI

// The settings page's miscellaneous section: start at login, remote mode with the machine's address
// and the port, the language and the reset of every setting with a restart.
GridLayout {
    columns: 3

    HeaderBar {
        Layout.columnSpan: 3
        Layout.fillWidth: true
        title: qsTr("Miscellaneous")
    }

    CheckBox {
        id: runAtStartupCheckBox

        Layout.columnSpan: 3
        Layout.fillWidth: true
        visible: AppMgr.applicationType === Type.TypeDesktop
        text: qsTr("Launch software at os startup")
        checked: AppSettings.baseSettings.runAtStartup
        onToggled: AppSettings.baseSettings.runAtStartup = checked
    }

    CheckBox {
        id: remoteModeEnabledCheckBox

        Layout.fillWidth: true
        text: qsTr("Remote Mode")

        Synchronizer on checked {
            sourceObject: AppSettings.baseSettings
            sourceProperty: "remoteModeEnabled"
        }
    }

    TextField {
        id: ipTextField

        placeholderText: qsTr("IP")
        text: AppMgr.hostAddress
        readOnly: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        implicitWidth: ipTextMetric.advanceWidth + leftPadding + rightPadding
        background: Rectangle {
            color: "transparent"
            border.color: "transparent"
        }

        TextMetrics {
            id: ipTextMetric

            font: ipTextField.font
            text: "255.255.255.255"
        }
    }

    TextField {
        id: portTextField

        function showStoredPort() {
            text = Qt.binding(() => String(AppSettings.baseSettings.remoteModePort))
        }

        placeholderText: qsTr("Port")
        text: AppSettings.baseSettings.remoteModePort
        inputMethodHints: Qt.ImhDigitsOnly
        // Port 0 would listen on a port chosen by the system.
        validator: IntValidator {
            bottom: 1
            top: 65535
        }
        implicitWidth: portTextMetric.advanceWidth + leftPadding + rightPadding
        onEditingFinished: {
            remoteModeEnabledCheckBox.checked = false
            AppSettings.baseSettings.remoteModePort = parseInt(text, 10)
        }
        // A refused entry gives way to the stored port again.
        onActiveFocusChanged: {
            if (!activeFocus && !acceptableInput)
                showStoredPort()
        }

        TextMetrics {
            id: portTextMetric

            font: portTextField.font
            text: "99999"
        }
    }

    HeaderBar {
        Layout.columnSpan: 3
        Layout.fillWidth: true
        title: qsTr("Language")
    }

    LanguageSelector {
        Layout.columnSpan: 3
        Layout.fillWidth: true
    }

    Button {
        id: resetButton

        Layout.columnSpan: 3
        Layout.fillWidth: true
        text: qsTr("Reset Settings")
        onClicked: confirmationDialog.open()
    }

    ConfirmationDialog {
        id: confirmationDialog

        modal: false
        contentSpacing: 5
        title: qsTr("Validate ?")
        contentAbove: CheckBox {
            id: clearDataCheckBox

            text: qsTr("Also Clear Data")
        }
        text: qsTr("Are you sure you want to reset settings ? Application will be restarted")
        rejectText: qsTr("No")
        acceptText: qsTr("Yes")

        onAccepted: {
            AppSettings.baseSettings.reset(clearDataCheckBox.checked)
            AppMgr.rebootApp()
        }
    }
}
