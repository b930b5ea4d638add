pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts

// Developer view: the framework's settings and actions on one page (folders, menu layout, updates,
// backup and restore, run at login, language, reset with a restart).
Item {
    id: root

    FolderDialog {
        id: folderDialog
    }

    ButtonGroup {
        id: backupButtonGroup

        property bool restored: false

        onCheckedButtonChanged: {
            if (restored)
                AppSettings.baseSettings.remoteBackupEnabled = checkedButton === remoteBackupEnabledRadioButton
        }
        Component.onCompleted: {
            if (AppSettings.baseSettings.remoteBackupEnabled)
                remoteBackupEnabledRadioButton.checked = true
            else
                localackupRadioButton.checked = true
            restored = true
        }
    }

    // A read-only folder path with a button that opens the folder dialog on it.
    component FolderRow: RowLayout {
        id: folderRow

        required property string folder
        required property string placeholder

        Layout.columnSpan: 4
        Layout.fillWidth: true

        TextField {
            Layout.fillWidth: true
            readOnly: true
            text: folderRow.folder
            placeholderText: folderRow.placeholder
            placeholderTextColor: Material.foreground
            background: Item {}
        }
        ToolButton {
            icon.source: "qrc:/qt/qml/CommonUI/icons/sync_black_24dp.svg"
            onClicked: {
                folderDialog.currentFolder = "file://" + folderRow.folder
                folderDialog.open()
            }
        }
    }

    component Title: HeaderBar {
        Layout.columnSpan: 4
        Layout.fillWidth: true
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        GridLayout {
            width: parent.width
            columns: 4

            Title {
                title: qsTr("Settings")
            }
            FolderRow {
                folder: AppSettings.baseSettings.logsFolder
                placeholder: qsTr("Logs Folder")
            }
            FolderRow {
                folder: AppSettings.baseSettings.screenshotFolder
                placeholder: qsTr("Screenshot Folder")
            }

            Title {
                title: qsTr("Layout")
            }
            CheckBox {
                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Menu Button")
                Component.onCompleted: checked = AppSettings.baseSettings.displayMenuEnabled
                onCheckedChanged: AppSettings.baseSettings.displayMenuEnabled = checked
            }
            CheckBox {
                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Menu Toolbar")
                Component.onCompleted: checked = AppSettings.baseSettings.displayBottomToolBarEnabled
                onCheckedChanged: AppSettings.baseSettings.displayBottomToolBarEnabled = checked
            }

            Title {
                title: qsTr("Updates")
            }
            CheckBox {
                Layout.columnSpan: 4
                Layout.fillWidth: true
                text: qsTr("Enable Updates")
                checked: UpdateMgr.updateEnabled
            }
            Button {
                Layout.columnSpan: 4
                Layout.fillWidth: true
                text: qsTr("Check Update")
                onClicked: UpdateMgr.checkUpdates()
            }
            Button {
                Layout.columnSpan: 4
                Layout.fillWidth: true
                text: qsTr("Start Update")
                onClicked: UpdateMgr.startUpdate()
            }

            Title {
                title: qsTr("Backup/Restore")
            }
            RadioButton {
                id: localackupRadioButton

                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Local")
                ButtonGroup.group: backupButtonGroup
            }
            RadioButton {
                id: remoteBackupEnabledRadioButton

                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Remote")
                ButtonGroup.group: backupButtonGroup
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

            Title {
                title: "Others"
            }
            CheckBox {
                Layout.columnSpan: 4
                Layout.fillWidth: true
                visible: AppMgr.applicationType === Type.TypeDesktop
                text: qsTr("Launch software at os startup")
                checked: AppSettings.baseSettings.runAtStartup
            }

            Title {
                title: qsTr("Language")
            }
            LanguageSelector {
                Layout.columnSpan: 4
                Layout.fillWidth: true
            }
            Button {
                Layout.columnSpan: 4
                Layout.fillWidth: true
                text: qsTr("Reset Settings")
                onClicked: confirmationDialog.open()
            }
        }
    }

    ConfirmationDialog {
        id: confirmationDialog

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
