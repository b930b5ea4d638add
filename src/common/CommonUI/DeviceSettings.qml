// The panes come from the device-utility modules of embedded systems, which the desktop build does
// not have; this component is only loaded by the embedded layout.
// qmllint disable import unresolved-type
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtDeviceUtilities.NetworkSettings
import DeviceUtilities.Display
import DeviceUtilities.Network
import DeviceUtilities.Power

// Network, display and power settings of the device, one tab each.
ColumnLayout {
    id: root

    TabBar {
        id: bar

        Layout.fillWidth: true

        TabButton {
            text: qsTr("Network")
            icon.source: "qrc:/qt/qml/CommonUI/icons/wifi_black_24dp"
        }
        TabButton {
            text: qsTr("Display")
            icon.source: "qrc:/qt/qml/CommonUI/icons/settings_brightness_black_24dp"
        }
        TabButton {
            text: qsTr("Power")
            icon.source: "qrc:/qt/qml/CommonUI/icons/power_black_24dp"
        }
    }

    StackLayout {
        id: stackLayout

        Layout.fillWidth: true
        Layout.fillHeight: true
        currentIndex: bar.currentIndex

        NetworkSettings {}
        DisplaySettings {}
        PowerSettings {}
    }
}
