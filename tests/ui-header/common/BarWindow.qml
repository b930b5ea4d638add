import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.synchronizer
import zelmora

// A main window carrying the header tool bar, with the window's visibility kept in the bar's
// property as the root document keeps it.
ApplicationWindow {
    id: window

    property alias bar: headerBar
    property bool dark: true

    visible: true
    Material.theme: dark ? Material.Dark : Material.Light
    header: HeaderToolBar {
        id: headerBar
        height: 64
        Synchronizer on visibility {
            sourceObject: window
            sourceProperty: "visibility"
        }
    }
}
