pragma Translator: SettingsPage

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.synchronizer
import CommonUI

// The settings page's display section: what the measurement page shows and which window controls
// are shown, each check box tied to its setting by a synchronizer.
ColumnLayout {
    HeaderBar {
        Layout.fillWidth: true
        title: qsTr("Display")
    }

    GroupBox {
        Layout.fillWidth: true
        title: qsTr("Measurement")

        GridLayout {
            anchors.fill: parent
            columns: 2
            uniformCellWidths: true

            CheckBox {
                id: invertCheckBox

                Layout.fillWidth: true
                text: qsTr("Invert LA/LCeqs")

                Synchronizer on checked {
                    sourceObject: AppSettings
                    sourceProperty: "invertDBValues"
                }
            }

            CheckBox {
                id: fastLevelsCheckBox

                Layout.fillWidth: true
                text: qsTr("Corrected LA/LCeqs (1s)")

                Synchronizer on checked {
                    sourceObject: AppSettings
                    sourceProperty: "displayFastLALCeq"
                }
            }

            CheckBox {
                id: spectrumsCheckBox

                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Corrected Spectrum Values (1s)")

                Synchronizer on checked {
                    sourceObject: AppSettings
                    sourceProperty: "displaySpectrums"
                }
            }
        }
    }

    GroupBox {
        Layout.fillWidth: true
        title: qsTr("Layout")

        GridLayout {
            anchors.fill: parent
            columns: 2
            uniformCellWidths: true

            CheckBox {
                id: menuButtonCheckBox

                Layout.fillWidth: true
                text: qsTr("Menu Button")

                Synchronizer on checked {
                    sourceObject: AppSettings.baseSettings
                    sourceProperty: "displayMenuEnabled"
                }
            }

            CheckBox {
                id: menuToolBarCheckBox

                Layout.fillWidth: true
                text: qsTr("Menu Toolbar")

                Synchronizer on checked {
                    sourceObject: AppSettings.baseSettings
                    sourceProperty: "displayBottomToolBarEnabled"
                }
            }
        }
    }
}
