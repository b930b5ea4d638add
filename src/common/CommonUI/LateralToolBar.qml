pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.synchronizer

// The bottom tool bar: one button per main-menu row, and the menu drawer it opens and closes.
ToolBar {
    id: toolBar

    // Rows {name, iconName, position}.
    property var menuModel
    // Kept equal to the drawer's index; the window ties it to its own.
    property var currentIndex

    // Opens the drawer when it is closed, closes it when it is open.
    signal requestOpenMenu()

    // A square window counts as portrait.
    readonly property bool landscape: Window.width > Window.height

    Material.elevation: 5
    // The list-highlight colour laid over the window's colour: the translucent colour alone lets
    // the elevation's shadow darken the whole bar.
    Material.background: Qt.tint(Window.window ? Window.window.color : "transparent", Material.listHighlightColor)

    onRequestOpenMenu: {
        if (menuPanelItem.visible)
            menuPanelItem.close()
        else
            menuPanelItem.open()
    }

    MenuPanel {
        id: menuPanelItem
        objectName: "menuPanel"

        menuModel: toolBar.menuModel
        y: toolBar.height
        height: (Overlay.overlay ? Overlay.overlay.height : 0) - 2 * toolBar.height

        Synchronizer on currentIndex {
            property alias source: toolBar.currentIndex
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 5
        uniformCellSizes: true

        Repeater {
            model: toolBar.menuModel
            delegate: ToolButton {
                id: entry

                required property int index
                required property string name
                required property string iconName

                objectName: "menuButton_" + index
                Layout.fillWidth: true
                Material.foreground: index === menuPanelItem.currentIndex ? Material.primary : Material.accent
                icon.source: iconName
                // The name under the icon leaves it the cell's whole width.
                display: AbstractButton.TextUnderIcon
                leftPadding: 2
                rightPadding: 2
                text: toolBar.landscape ? name : ""
                ToolTip.text: name
                ToolTip.visible: !toolBar.landscape && hovered
                onClicked: menuPanelItem.currentIndex = index
            }
        }
    }
}
