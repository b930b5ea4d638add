import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.synchronizer
import CommonUI

// The operator's settings: microphone, record mode and audience, trigger points, display, start at
// login, remote mode, language, reset and, where a desktop is missing, backup and restore. Each
// control writes its setting directly; a check box or a maximum of the trigger points is tied to it
// by a synchronizer, which gives it the stored value at completion. The buttons of a pair write
// their setting when their state changes, not through a synchronizer: their group unchecks the
// checked one as the page goes.
ScrollView {
    id: root

    // Sections two by two in landscape windows, one below the other in portrait ones.
    readonly property bool landscape: Window.width >= Window.height
    readonly property real sectionWidth: (landscape ? flowView.width / 2 : flowView.width)
                                         - flowView.padding - flowView.spacing

    // A display of the two thresholds of a maximum, driven by the "-" and "+" buttons only: the
    // handles are hidden and a mouse area takes every press.
    component TriggerPointsSlider: RangeSlider {
        id: slider

        from: 70
        to: 130
        stepSize: 1
        first.handle.visible: false
        second.handle.visible: false

        background: Rectangle {
            id: track

            readonly property real firstPosition: slider.first.visualPosition * width
            readonly property real secondPosition: slider.second.visualPosition * width

            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            implicitWidth: 200
            implicitHeight: 10
            width: slider.availableWidth
            height: 10
            radius: 2
            color: "transparent"

            Rectangle {
                width: track.firstPosition
                height: track.height
                radius: 2
                color: AppSettings.lowLevelColor
            }

            Rectangle {
                id: middleSegment

                x: track.firstPosition
                width: track.secondPosition - track.firstPosition
                height: track.height
                radius: 2
                color: AppSettings.middleLevelColor
            }

            Rectangle {
                id: highSegment

                x: track.secondPosition
                width: track.width - track.secondPosition
                height: track.height
                radius: 2
                color: AppSettings.highLevelColor
            }

            Label {
                objectName: "firstValueLabel"
                anchors.right: middleSegment.left
                anchors.bottom: middleSegment.top
                text: slider.first.value
            }

            Label {
                objectName: "secondValueLabel"
                anchors.left: highSegment.left
                anchors.bottom: highSegment.top
                text: slider.second.value
            }
        }

        MouseArea {
            anchors.fill: parent
            z: 99
        }
    }

    // A row of the trigger points: the level's name, "-", the thresholds of its maximum and "+".
    // The slider, declared by the page under its own id, stands between the buttons; it shows
    // maximum - 3 and maximum whenever the maximum changes: by "-" and "+", or by the settings
    // object after a change of audience has been written.
    component LevelRow: RowLayout {
        id: levelRow

        required property string level
        property int maximum
        required property int regulatoryMaximum
        required property TriggerPointsSlider slider

        Layout.columnSpan: 6
        Layout.fillWidth: true
        onMaximumChanged: levelRow.slider.setValues(maximum - 3, maximum)

        Label {
            text: levelRow.level
        }

        RoundButton {
            text: "-"
            // A floor that keeps the stored maximum on the slider: its lower end plus 3.
            enabled: levelRow.maximum > levelRow.slider.from + 3
            onClicked: levelRow.maximum = levelRow.maximum - 1
        }

        LayoutItemProxy {
            target: levelRow.slider
            Layout.fillWidth: true
        }

        RoundButton {
            text: "+"
            enabled: levelRow.slider.second.value < levelRow.regulatoryMaximum
            onClicked: levelRow.maximum = levelRow.maximum + 1
        }
    }

    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.horizontal.interactive: false
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    contentWidth: availableWidth

    ButtonGroup {
        id: recordModeButtonGroup
    }

    ButtonGroup {
        id: recordModeTriggerButtonGroup
    }

    ButtonGroup {
        id: backupButtonGroup

        onCheckedButtonChanged: AppSettings.baseSettings.remoteBackupEnabled
                                = checkedButton === remoteBackupEnabledRadioButton
    }

    Flow {
        id: flowView

        // The always-on vertical bar lies over the content: the sections stay clear of it.
        width: root.availableWidth - root.effectiveScrollBarWidth
        spacing: 5
        padding: 5

        MicroSettingsItem {
            width: root.sectionWidth
        }

        GridLayout {
            id: recordModeGrid

            width: root.sectionWidth
            columns: 6
            // Nothing here may change while a measurement runs.
            enabled: !QMLAudio.audioMeasuring

            HeaderBar {
                Layout.columnSpan: 6
                Layout.fillWidth: true
                title: qsTr("Record Mode")
            }

            Button {
                id: concertModeButton

                Layout.columnSpan: 3
                Layout.preferredWidth: recordModeGrid.width / 2 - flowView.spacing
                checkable: true
                text: qsTr("Concert")
                Material.accent: Material.Red
                ButtonGroup.group: recordModeButtonGroup
                Component.onCompleted: checked = AppSettings.concertModeEnabled
                onCheckedChanged: AppSettings.concertModeEnabled = checked
            }

            Button {
                id: automaticModeRadioButton

                Layout.columnSpan: 3
                Layout.preferredWidth: recordModeGrid.width / 2 - flowView.spacing
                checkable: true
                text: qsTr("Automatic")
                Material.accent: Material.Red
                ButtonGroup.group: recordModeButtonGroup
                Component.onCompleted: checked = !AppSettings.concertModeEnabled
                onCheckedChanged: AppSettings.concertModeEnabled = !checked
            }

            Button {
                id: adultButton

                Layout.columnSpan: 3
                Layout.preferredWidth: recordModeGrid.width / 2 - flowView.spacing
                checkable: true
                text: qsTr("Adult")
                icon.source: checked ? "qrc:/zelmora/qml/icons/measure_adult_on.svg"
                                     : "qrc:/zelmora/qml/icons/measure_adult_off.svg"
                Material.accent: Material.Red
                ButtonGroup.group: recordModeTriggerButtonGroup
                Component.onCompleted: checked = AppSettings.adultModeEnabled
                onCheckedChanged: AppSettings.adultModeEnabled = checked
            }

            Button {
                id: childButton

                Layout.columnSpan: 3
                Layout.preferredWidth: recordModeGrid.width / 2 - flowView.spacing
                checkable: true
                text: qsTr("Child")
                icon.source: checked ? "qrc:/zelmora/qml/icons/measure_child_on.svg"
                                     : "qrc:/zelmora/qml/icons/measure_child_off.svg"
                Material.accent: Material.Red
                ButtonGroup.group: recordModeTriggerButtonGroup
                Component.onCompleted: checked = !AppSettings.adultModeEnabled
                onCheckedChanged: AppSettings.adultModeEnabled = !checked
            }

            HeaderBar {
                Layout.columnSpan: 6
                Layout.fillWidth: true
                title: qsTr("Trigger points")
            }

            LevelRow {
                level: "dBA"
                regulatoryMaximum: AppSettings.regMaxdBA
                slider: TriggerPointsSlider {
                    id: dbATriggerPoints

                    hoverEnabled: false
                }

                Synchronizer on maximum {
                    sourceObject: AppSettings
                    sourceProperty: "maxdBA"
                }
            }

            LevelRow {
                level: "dBC"
                regulatoryMaximum: AppSettings.regMaxdBC
                slider: TriggerPointsSlider {
                    id: dbCTriggerPoints
                }

                Synchronizer on maximum {
                    sourceObject: AppSettings
                    sourceProperty: "maxdBC"
                }
            }
        }

        ColumnLayout {
            width: root.sectionWidth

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

        GridLayout {
            width: root.sectionWidth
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
        }

        GridLayout {
            width: (root.landscape ? root.Window.width / 2 : root.Window.width) - flowView.padding
                   - flowView.spacing
            columns: 4
            visible: Qt.platform.pluginName === "eglfs" || Qt.platform.pluginName === "xcb"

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
    }

    ConfirmationDialog {
        id: confirmationDialog

        anchors.centerIn: Overlay.overlay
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
