pragma Translator: SettingsPage

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import CommonUI

// The settings page's backup and restore, local or remote; shown on the "eglfs" and "xcb"
// platforms only.
GridLayout {
    columns: 4
    visible: Qt.platform.pluginName === "eglfs" || Qt.platform.pluginName === "xcb"

    ButtonGroup {
        id: backupButtonGroup

        onCheckedButtonChanged: AppSettings.baseSettings.remoteBackupEnabled
                                = checkedButton === remoteBackupEnabledRadioButton
    }

    HeaderBar {
        Layout.columnSpan: 4
        Layout.fillWidth: true
        title: qsTr("Backup/Restore")
    }

    RadioButton {
        id: localackupRadioButton

        Layout.columnSpan: 2
        text: qsTr("Local")
        ButtonGroup.group: backupButtonGroup
        Component.onCompleted: checked = !AppSettings.baseSettings.remoteBackupEnabled
    }

    RadioButton {
        id: remoteBackupEnabledRadioButton

        Layout.columnSpan: 2
        text: qsTr("Remote")
        ButtonGroup.group: backupButtonGroup
        Component.onCompleted: checked = AppSettings.baseSettings.remoteBackupEnabled
    }

    Button {
        Layout.columnSpan: 2
        Layout.fillWidth: true
        text: qsTr("Backup")
        onClicked: AppMgr.backup(remoteBackupEnabledRadioButton.checked)
    }

    Button {
        Layout.columnSpan: 2
        Layout.fillWidth: true
        text: qsTr("Restore")
        onClicked: AppMgr.restore(remoteBackupEnabledRadioButton.checked)
    }
}
