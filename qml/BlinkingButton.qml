import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A tool button of the header whose foreground runs from its rest colour (the bar's background) to
// its signal colour, cycle after cycle, while it blinks; a started cycle always ends. The colour
// moves in steps of __stepMs (one frame each: at most 8 frames a second) instead of at every frame,
// and each step mixes the colours the button has at that moment, so a change of state or theme
// shows at the next step.
ToolButton {
    id: button

    property color signalColor: Material.color(Material.Green)
    property color restColor: Material.background
    property bool blinking: false
    property int cycleDuration: 1000
    readonly property int __stepMs: 125
    // Steps of the running cycle: 0 (the rest colour) to __steps - 1 (the signal colour).
    readonly property int __steps: Math.max(2, Math.round(cycleDuration / __stepMs))
    property int __step: 0
    readonly property bool blinkRunning: blinkTimer.running

    // The colour a fraction t of the way from one colour to another, components (alpha
    // included) mixed linearly.
    function __mix(from: color, to: color, t: real): color {
        return Qt.rgba(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                       from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t)
    }

    Material.foreground: blinkTimer.running ? __mix(restColor, signalColor, __step / (__steps - 1)) : signalColor
    ToolTip.visible: hovered && ToolTip.text !== ""
    ToolTip.delay: 500
    display: text === "" ? AbstractButton.IconOnly : AbstractButton.TextBesideIcon
    Layout.fillWidth: true
    Layout.fillHeight: true

    Timer {
        id: blinkTimer
        interval: button.cycleDuration / button.__steps
        repeat: true
        // Runs on to the end of a started cycle once the blinking stops. A hidden button does not
        // blink: each step would still have the window draw a frame.
        running: button.visible && (button.blinking || button.__step !== 0)
        onTriggered: button.__step = (button.__step + 1) % button.__steps
    }

    // Shown again, a blink starts from the rest colour.
    onVisibleChanged: if (!button.visible) button.__step = 0
}
