pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main menu as a list sliding in from the left edge, with the theme switch at its foot.
Drawer {
    id: drawer

    // Rows {name, iconName, position}.
    property var menuModel
    property int currentIndex: 0

    // A square window counts as portrait.
    readonly property bool landscape: Overlay.overlay ? Overlay.overlay.width > Overlay.overlay.height : false

    modal: false
    edge: Qt.LeftEdge
    // As wide as the widest entry needs (the style's background alone would ask for more).
    width: Math.min(implicitContentWidth + leftPadding + rightPadding,
                    Overlay.overlay ? Overlay.overlay.width : implicitContentWidth)

    contentItem: ColumnLayout {
        spacing: 0

        Repeater {
            model: drawer.menuModel
            delegate: MenuItem {
                required property int index
                required property string name
                required property string iconName

                objectName: "menuItem_" + index
                Layout.fillWidth: true
                Material.foreground: index === drawer.currentIndex ? Material.primary : Material.accent
                checked: index === drawer.currentIndex
                icon.source: iconName
                text: name
                onClicked: {
                    drawer.currentIndex = index
                    drawer.close()
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        Switch {
            id: themeSwitch
            objectName: "themeSwitch"

            readonly property bool darkMode: AppSettings.baseSettings.darkModeEnabled

            Material.foreground: Material.accent
            icon.source: darkMode ? "qrc:/qt/qml/CommonUI/icons/dark_mode_black_24dp.svg"
                                  : "qrc:/qt/qml/CommonUI/icons/light_mode_black_24dp.svg"
            text: drawer.landscape ? (darkMode ? qsTr("Dark Mode Enabled") : qsTr("Dark Mode Disabled")) : ""
            ToolTip.text: darkMode ? qsTr("Disable Dark Mode") : qsTr("Enable Dark Mode")
            ToolTip.visible: !drawer.landscape && hovered

            // The stored choice once; afterwards the switch writes it.
            Component.onCompleted: checked = AppSettings.baseSettings.darkModeEnabled
            onCheckedChanged: AppSettings.baseSettings.darkModeEnabled = checked
        }
    }
}
