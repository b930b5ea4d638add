import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Effects
import QtQuick.Layouts
import CommonUI

// The application's logo in the accent colour, its version with the update button, and the two
// contact buttons (e-mail to the support contact, the organization's website).
GridLayout {
    id: root

    property alias vendorLogo: logo.source

    // Addresses open only where the platform has a desktop to open them on.
    readonly property bool canOpenAddresses: Qt.platform.pluginName !== "eglfs"
    readonly property bool contactShown: AppMgr.applicationType !== Type.TypeEmbedded
    readonly property real logoSize: (Window.window ? Window.window.height : 0) / 8

    columns: 4
    rowSpacing: 10

    Image {
        id: logo
        objectName: "appLogo"

        Layout.row: 0
        Layout.column: 0
        Layout.columnSpan: 4
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: root.logoSize
        Layout.preferredWidth: root.logoSize
        fillMode: Image.PreserveAspectFit
        sourceSize.width: root.logoSize
        sourceSize.height: root.logoSize
        layer.enabled: true
        layer.effect: MultiEffect {
            brightness: 1.0
            colorization: 1.0
            colorizationColor: logo.Material.accent
        }
    }

    TextField {
        objectName: "versionField"

        Layout.row: 1
        Layout.column: 0
        Layout.columnSpan: 3
        Layout.fillWidth: true
        // Wide enough for its label ("Version de l'application" in French), never elided.
        Layout.minimumWidth: implicitWidth
        readOnly: true
        text: CoreApp.applicationVersion
        placeholderText: qsTr("Application Version")
        placeholderTextColor: Material.foreground
        background: Rectangle {
            color: "transparent"
            border.color: "transparent"
        }
    }

    ToolButton {
        id: updateButton
        objectName: "updateButton"

        Layout.row: 1
        Layout.column: 3
        highlighted: true
        enabled: UpdateMgr.updateEnabled
        icon.source: UpdateMgr.updateAvailable ? "qrc:/qt/qml/CommonUI/icons/security_update_black_24dp.svg"
                                               : "qrc:/qt/qml/CommonUI/icons/sync_black_24dp.svg"
        ToolTip.text: UpdateMgr.updateAvailable ? qsTr("Update") : qsTr("Check Updates")
        ToolTip.visible: hovered
        ToolTip.delay: 0
        ToolTip.timeout: 1000
        onClicked: {
            if (UpdateMgr.updateAvailable)
                UpdateMgr.startUpdate()
            else
                UpdateMgr.checkUpdates()
        }
    }

    ToolButton {
        id: emailButton
        objectName: "emailButton"

        Layout.row: 2
        Layout.column: 0
        Layout.columnSpan: 2
        Layout.fillWidth: true
        // Never cut short by the cells it shares with the version field.
        Layout.minimumWidth: implicitWidth
        visible: root.contactShown && AppMgr.organizationContact !== ""
        highlighted: true
        icon.source: "qrc:/qt/qml/CommonUI/icons/email_black_24dp.svg"
        text: qsTr("Send an email")
        onClicked: {
            if (root.canOpenAddresses)
                Qt.openUrlExternally("mailto:" + AppMgr.organizationContact + "?Subject=Contact")
        }
    }

    ToolButton {
        objectName: "websiteButton"

        Layout.row: 2
        // The e-mail button's own condition: its visible reads false in a window not shown yet,
        // where the layout still places it.
        Layout.column: AppMgr.organizationContact !== "" ? 2 : 0
        Layout.columnSpan: 2
        Layout.fillWidth: true
        Layout.minimumWidth: implicitWidth
        visible: root.contactShown
        highlighted: true
        icon.source: "qrc:/qt/qml/CommonUI/icons/language_black_24dp.svg"
        text: qsTr("Visit website")
        onClicked: {
            if (root.canOpenAddresses)
                Qt.openUrlExternally("http://" + CoreApp.organizationDomain)
        }
    }
}
