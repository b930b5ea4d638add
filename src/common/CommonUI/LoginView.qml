import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Login form shown while the application manager waits for credentials. The credentials go only to
// the pending request; neither field is logged, and the password is dropped once the request has
// been answered.
GridLayout {
    id: root

    property alias vendorLogo: logo.source

    columns: 2
    visible: AppMgr.authRequired

    Connections {
        target: AppMgr
        function onAuthRequiredChanged() {
            if (!AppMgr.authRequired)
                passwordField.clear()
        }
    }

    Image {
        id: logo

        Layout.columnSpan: 2
        Layout.fillWidth: true
        Layout.margins: 20
        Layout.alignment: Qt.AlignHCenter
        fillMode: Image.PreserveAspectFit
    }

    TextField {
        id: loginField
        objectName: "loginField"

        Layout.columnSpan: 2
        Layout.fillWidth: true
        placeholderText: qsTr("Login")
        placeholderTextColor: Material.foreground
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    }

    TextField {
        id: passwordField
        objectName: "passwordField"

        Layout.columnSpan: 2
        Layout.fillWidth: true
        placeholderText: qsTr("Password")
        placeholderTextColor: Material.foreground
        echoMode: TextInput.Password
        // Kept out of the input method's dictionaries and suggestions.
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    }

    ToolButton {
        objectName: "loginButton"

        Layout.columnSpan: 2
        Layout.fillWidth: true
        highlighted: true
        Material.foreground: Material.Blue
        text: qsTr("Login")
        // Without a pending request the application manager ignores the call.
        onClicked: AppMgr.login(loginField.text, passwordField.text)
    }

    ToolButton {
        objectName: "websiteButton"

        Layout.columnSpan: 2
        Layout.fillWidth: true
        visible: AppMgr.organizationContact !== ""
        highlighted: true
        Material.foreground: Material.Blue
        icon.source: "qrc:/qt/qml/CommonUI/icons/language_black_24dp.svg"
        text: qsTr("Visit website")
        onClicked: {
            if (Qt.platform.pluginName !== "eglfs" && Qt.platform.pluginName !== "webgl")
                Qt.openUrlExternally("http://" + CoreApp.organizationDomain)
        }
    }

    Label {
        objectName: "noticeLabel"

        readonly property int year: new Date().getFullYear()

        Layout.columnSpan: 2
        Layout.alignment: Qt.AlignHCenter
        text: "© " + year + " " + CoreApp.organizationName + ". " + qsTr("All rights reserved.")
    }
}
