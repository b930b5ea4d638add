import QtQuick
import QtQuick.Controls

// Stand-in for the device's Network pane: its name, so that a test sees which pane shows.
Label {
    objectName: "NetworkSettings"
    text: "NetworkSettings"
}
