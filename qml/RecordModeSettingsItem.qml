pragma Translator: SettingsPage

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.synchronizer
import CommonUI

// The settings page's record mode, audience and trigger points: the concert or automatic record,
// the adult or child audience and the two maxima, each shown as its two thresholds. The buttons of
// a pair write their setting when their state changes; the maxima are tied to their settings by
// synchronizers.
GridLayout {
    id: recordModeGrid

    // The page's spacing between sections, which the buttons of a pair leave free.
    required property real flowSpacing

    columns: 6
    // Nothing here may change while a measurement runs.
    enabled: !QMLAudio.audioMeasuring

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
    // The slider, declared by the section under its own id, stands between the buttons; it shows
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

    ButtonGroup {
        id: recordModeButtonGroup
    }

    ButtonGroup {
        id: recordModeTriggerButtonGroup
    }


    HeaderBar {
        Layout.columnSpan: 6
        Layout.fillWidth: true
        title: qsTr("Record Mode")
    }

    Button {
        id: concertModeButton

        Layout.columnSpan: 3
        Layout.preferredWidth: recordModeGrid.width / 2 - recordModeGrid.flowSpacing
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
        Layout.preferredWidth: recordModeGrid.width / 2 - recordModeGrid.flowSpacing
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
        Layout.preferredWidth: recordModeGrid.width / 2 - recordModeGrid.flowSpacing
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
        Layout.preferredWidth: recordModeGrid.width / 2 - recordModeGrid.flowSpacing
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
