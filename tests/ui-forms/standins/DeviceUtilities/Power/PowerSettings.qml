import QtQuick
import QtQuick.Controls

// Stand-in for the device's Power pane: its name, so that a test sees which pane shows.
Label {
    objectName: "PowerSettings"
    text: "PowerSettings"
}
