import QtQuick
import QtQuick.Controls

// Stand-in for the device's Display pane: its name, so that a test sees which pane shows.
Label {
    objectName: "DisplaySettings"
    text: "DisplaySettings"
}
