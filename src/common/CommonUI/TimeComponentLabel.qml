import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One part of a time read-out ("hh", ":", "mm", or a whole "hh:mm"), tappable.
Label {
    id: label

    property bool dim: false
    property alias interactive: tapHandler.enabled

    signal tapped()

    readonly property bool __light: Material.theme === Material.Light

    fontSizeMode: Label.Fit
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Layout.fillHeight: true
    Material.foreground: __light
                         ? Material.color(Material.Indigo, dim ? Material.Shade100 : Material.Shade500)
                         : Material.color(Material.Indigo, dim ? Material.Shade300 : Material.Shade100)

    TapHandler {
        id: tapHandler
        onTapped: label.tapped()
    }
}
