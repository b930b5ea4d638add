import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import zelmora

// A main window showing the correction page alone, in the theme the settings choose, as the root
// document shows it. `frame` is what the window shows, for screenshots.
ApplicationWindow {
    id: window

    property alias page: correctionPage
    property alias frame: frame

    visible: true
    Material.theme: AppSettings.baseSettings.darkModeEnabled ? Material.Dark : Material.Light

    Rectangle {
        id: frame
        anchors.fill: parent
        color: window.Material.backgroundColor

        CorrectionPage {
            id: correctionPage
            anchors.fill: parent
        }
    }
}
