pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// Clock-face time picker: the hour, then the minute, chosen by pressing or dragging on the dial.
// A 24-hour picker carries the hours 0 and 13 to 23 on an inner ring.
Item {
    id: control

    enum Mode {
        Hours = 0,
        Minutes = 1
    }

    property int mode: TimePicker.Mode.Hours
    property int hours: 0
    property int minutes: 0
    property bool is24Hour: false
    property bool interactive: true

    signal accepted()

    // The mode the labels show; follows mode once the labels have faded out.
    property int __effectiveMode: TimePicker.Mode.Hours
    // Dial position 0 to 59, 6 degrees a step, 0 at twelve o'clock, clockwise.
    property int __value: 0
    property bool __is24HourValueSelected: false
    readonly property int __stepSize: __getStepSize(mode)
    readonly property int __to: 60

    readonly property color __indigo100: Material.color(Material.Indigo, Material.Shade100)
    readonly property color __indigo300: Material.color(Material.Indigo, Material.Shade300)
    readonly property bool __light: Material.theme === Material.Light
    // The application font's size in pixels (it is set in points).
    readonly property real __fontPixelSize: applicationFontProbe.fontInfo.pixelSize

    implicitWidth: 250
    implicitHeight: 250

    function __getStepSize(pickerMode: int): int {
        return pickerMode === TimePicker.Mode.Hours ? 5 : 1
    }

    function __angleForValue(value: real): real {
        return value / 60 * 360
    }

    function openWith(newMode: int, newHours: int, newMinutes: int) {
        mode = newMode
        hours = newHours
        minutes = newMinutes
        __updateAfterModeOrTimeChange()
    }

    function __updateAfterModeOrTimeChange() {
        if (mode === TimePicker.Mode.Hours) {
            __value = (hours * 5) % 60
            __is24HourValueSelected = hours >= 13 || (hours === 0 && is24Hour)
        } else {
            __value = minutes
            __is24HourValueSelected = false
        }
    }

    onModeChanged: __updateAfterModeOrTimeChange()

    onIs24HourChanged: {
        if (!is24Hour && hours > 12)
            hours = 12
    }

    Text {
        id: applicationFontProbe
        visible: false
    }

    Rectangle {
        id: contentContainer
        objectName: "contentContainer"

        property real labelOpacity: 1
        readonly property real radiusOfFace: width / 2

        function distanceFromCenterForLabels(innerRing: bool): real {
            return innerRing ? radiusOfFace - 1.5 * selectionIndicator.height
                             : radiusOfFace - 0.5 * selectionIndicator.height
        }

        function updateValueAfterPressPointChange() {
            const dx = tapHandler.point.position.x - width / 2
            const dy = tapHandler.point.position.y - height / 2
            let angle = Math.atan2(dy, dx) * 180 / Math.PI + 90
            if (angle < 0)
                angle += 360
            const raw = angle / 360 * control.__to
            let value = Math.floor(raw / control.__stepSize + 0.5) * control.__stepSize
            if (value >= control.__to)
                value = 0
            control.__value = value
            control.__is24HourValueSelected = control.is24Hour
                    && control.__effectiveMode === TimePicker.Mode.Hours
                    && Math.sqrt(dx * dx + dy * dy) < radiusOfFace - selectionIndicator.height

            if (control.mode === TimePicker.Mode.Hours) {
                const hour = value / 5
                if (hour === 0)
                    control.hours = control.__is24HourValueSelected ? 0 : 12
                else
                    control.hours = control.__is24HourValueSelected ? hour + 12 : hour
            } else {
                control.minutes = value
            }
        }

        width: Math.min(control.width, control.height)
        height: width
        radius: width / 2
        anchors.centerIn: parent
        color: control.__light ? "#eeeeee" : "#626262"

        states: [
            State {
                name: "hours"
                when: control.mode === TimePicker.Mode.Hours
            },
            State {
                name: "minutes"
                when: control.mode === TimePicker.Mode.Minutes
            }
        ]
        onStateChanged: {
            if (control.interactive) {
                labelFade.restart()
            } else {
                labelFade.stop()
                labelOpacity = 1
                control.__effectiveMode = control.mode
            }
        }

        SequentialAnimation {
            id: labelFade
            NumberAnimation {
                target: contentContainer
                property: "labelOpacity"
                from: 1
                to: 0
                duration: 100
            }
            ScriptAction {
                script: control.__effectiveMode = control.mode
            }
            NumberAnimation {
                target: contentContainer
                property: "labelOpacity"
                from: 0
                to: 1
                duration: 100
            }
        }

        TapHandler {
            id: tapHandler
            gesturePolicy: TapHandler.ReleaseWithinBounds
            enabled: control.interactive && control.__effectiveMode === control.mode
            onPointChanged: {
                if (pressed)
                    contentContainer.updateValueAfterPressPointChange()
            }
            onPressedChanged: {
                if (pressed) {
                    contentContainer.updateValueAfterPressPointChange()
                } else if (control.mode === TimePicker.Mode.Hours) {
                    control.mode = TimePicker.Mode.Minutes
                } else {
                    control.accepted()
                }
            }
        }

        Rectangle {
            id: centreDot
            width: 6
            height: 6
            radius: 3
            z: 1
            anchors.centerIn: parent
            color: control.Material.primary
        }

        Rectangle {
            id: selectionArm
            objectName: "selectionArm"
            width: 2
            height: contentContainer.distanceFromCenterForLabels(control.__is24HourValueSelected)
            x: contentContainer.width / 2 - width / 2
            y: contentContainer.height / 2 - height
            color: control.Material.primary
            antialiasing: true
            transform: Rotation {
                origin.x: selectionArm.width / 2
                origin.y: selectionArm.height
                angle: control.__angleForValue(control.__value)
            }

            Rectangle {
                id: selectionIndicator
                objectName: "selectionIndicator"
                width: 40
                height: 40
                radius: 20
                x: selectionArm.width / 2 - width / 2
                y: -height / 2
                color: control.Material.primary

                Rectangle {
                    objectName: "minuteDot"
                    width: 4
                    height: 4
                    radius: 2
                    anchors.centerIn: parent
                    color: control.__indigo100
                    visible: control.__effectiveMode === TimePicker.Mode.Minutes && control.__value % 5 !== 0
                }
            }
        }

        Repeater {
            model: control.mode === TimePicker.Mode.Hours && control.is24Hour ? 24 : 12

            Label {
                id: dialLabel
                required property int index
                readonly property int positionValue: (index * 5) % 60
                readonly property bool innerRing: index >= 12
                readonly property bool current: positionValue === control.__value
                                                && innerRing === control.__is24HourValueSelected
                readonly property real ringRadius: contentContainer.distanceFromCenterForLabels(innerRing)
                readonly property real angleRadians: control.__angleForValue(positionValue) * Math.PI / 180

                objectName: "dialLabel" + index
                text: control.__effectiveMode === TimePicker.Mode.Hours
                      ? (index === 0 ? "12" : index === 12 ? "0" : String(index))
                      : String(positionValue)
                font.pixelSize: control.__fontPixelSize * (innerRing ? 0.85 : 1)
                x: contentContainer.width / 2 + ringRadius * Math.sin(angleRadians) - width / 2
                y: contentContainer.height / 2 - ringRadius * Math.cos(angleRadians) - height / 2
                z: 1
                opacity: contentContainer.labelOpacity
                color: current ? control.__indigo100
                               : control.__light ? (innerRing ? "#686868" : "#484848")
                                                 : (innerRing ? control.__indigo300 : control.__indigo100)
            }
        }
    }
}
