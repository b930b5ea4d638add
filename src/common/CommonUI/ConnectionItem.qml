import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Effects
import QtQuick.Layouts

// Address and port of a remote peer with a connect button. It opens no connection: its owner reads
// the fields and follows and resets "connected".
GridLayout {
    id: root

    property alias vendorLogo: logo.source
    property alias headerBarVisible: headerBar.visible
    property alias remoteIP: ipField.text
    property alias remotePort: portField.text
    property alias connected: connectButton.checked

    columns: 4

    HeaderBar {
        id: headerBar
        Layout.columnSpan: 4
        Layout.fillWidth: true
        title: qsTr("Connection")
    }

    Image {
        id: logo

        readonly property real side: root.Window.height / 8

        Layout.columnSpan: 4
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: side
        sourceSize.width: side
        sourceSize.height: side
        fillMode: Image.PreserveAspectFit
        layer.enabled: true
        layer.effect: MultiEffect {
            brightness: 1.0
            colorization: 1.0
            colorizationColor: logo.Material.accent
        }
    }

    // The placeholder is red while the field is empty.
    component PeerField: TextField {
        id: field

        placeholderTextColor: text.length === 0 ? Material.color(Material.Red) : Material.foreground
    }

    PeerField {
        id: ipField
        objectName: "remoteIpField"

        Layout.columnSpan: 3
        Layout.fillWidth: true
        implicitWidth: ipMetrics.advanceWidth + leftPadding + rightPadding
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        placeholderText: qsTr("Remote IP")

        TextMetrics {
            id: ipMetrics
            font: ipField.font
            text: "2255.255.255.255"
        }
    }

    PeerField {
        id: portField
        objectName: "remotePortField"

        Layout.alignment: Qt.AlignLeft
        inputMethodHints: Qt.ImhDigitsOnly
        placeholderText: qsTr("Port")
    }

    Button {
        id: connectButton
        objectName: "connectButton"

        Layout.columnSpan: 4
        Layout.fillWidth: true
        checkable: true
        text: qsTr("Connect")
        visible: !checked
    }
}
