import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import CommonUI

// The shell as a root document fills it: a menu of seven rows and one coloured page per row.
MainWindow {
    id: shellWindow

    readonly property var rowNames: ["Profile", "Settings", "Correction", "Measurement", "Real Time", "About",
                                     "Logs"]
    readonly property var rowIcons: [
        "qrc:/qt/qml/CommonUI/icons/person_black_24dp", "qrc:/qt/qml/CommonUI/icons/settings_black_24dp",
        "qrc:/zelmora/qml/icons/graphic_eq_black_24dp", "qrc:/zelmora/qml/icons/pin_black_24dp",
        "qrc:/zelmora/qml/icons/show_chart_black_24dp", "qrc:/qt/qml/CommonUI/icons/info_black_24dp.svg",
        "qrc:/qt/qml/CommonUI/icons/integration_instructions_black_24dp.svg"
    ]
    property bool filled: true
    // The window's theme and text colour, as the window's items inherit them.
    readonly property int theme: probe.Material.theme
    readonly property color foreground: probe.Material.foreground

    function fillMenu(count: int) {
        mainMenuModel.clear()
        for (let i = 0; i < count; ++i)
            mainMenuModel.append({ name: rowNames[i], iconName: rowIcons[i], position: i })
    }

    Component.onCompleted: if (filled) fillMenu(rowNames.length)

    // The window's own colour as an item, so that pictures of the root item show it.
    background: Rectangle {
        color: shellWindow.color
    }

    Item {
        id: probe
    }

    Label {
        anchors.centerIn: parent
        text: "page " + shellWindow.currentIndex + ": " + shellWindow.currentItemName
        font.pixelSize: 24
    }
}
