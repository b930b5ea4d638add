import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.synchronizer
import zelmora

// A main window with the header tool bar at its top, the window's visibility kept in the bar's
// property as the root document keeps it. `frame` is what the window shows, for screenshots.
ApplicationWindow {
    id: window

    property alias bar: headerBar
    property alias frame: frame
    property bool dark: true

    visible: true
    Material.theme: dark ? Material.Dark : Material.Light

    Rectangle {
        id: frame
        anchors.fill: parent
        color: window.Material.backgroundColor

        HeaderToolBar {
            id: headerBar
            anchors.top: parent.top
            width: parent.width
            height: 64
            Synchronizer on visibility {
                sourceObject: window
                sourceProperty: "visibility"
            }
        }
    }
}
