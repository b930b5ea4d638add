pragma ComponentBehavior: Bound

import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import CommonUI

// The establishment's logo and identity. A field takes typing only while its stored value is
// empty (the setup wizard stores the five values); the logo is stored as soon as it is chosen.
GridLayout {
    id: root

    property alias establishmentName: establishmentNameTextField.text
    property alias streetName: streetNameTextField.text
    property alias postalCode: postalCodeTextField.text
    property alias city: cityTextField.text
    property alias country: countryTextField.text
    property alias establishmentHeaderBarVisible: establishmentHeaderBar.visible
    // Every field holds text (blanks count: the wizard stores the values trimmed).
    readonly property bool filled: establishmentName !== "" && streetName !== "" && postalCode !== ""
                                   && city !== "" && country !== ""

    rows: 8
    columns: 4
    rowSpacing: 5

    // One identity field: shows the stored value and is editable only while that is empty.
    component IdentityField: TextField {
        required property string stored

        Layout.columnSpan: 2
        Layout.fillWidth: true
        // Equal shares of the width, whatever the placeholders' lengths.
        Layout.preferredWidth: 100
        text: stored
        enabled: stored === ""
        placeholderTextColor: text === "" ? Material.color(Material.Red) : Material.foreground
    }

    HeaderBar {
        id: establishmentHeaderBar

        Layout.columnSpan: 4
        Layout.fillWidth: true
        visible: AppSettings.initialized
        title: qsTr("Establishment")
    }

    Image {
        id: vendorImage
        objectName: "vendorImage"

        Layout.columnSpan: 4
        Layout.fillWidth: true
        Layout.preferredHeight: root.Window.height / 8
        Layout.alignment: Qt.AlignHCenter
        source: AppSettings.logo
        fillMode: Image.PreserveAspectFit
        sourceSize.width: root.Window.height / 8
        sourceSize.height: root.Window.height / 8
    }

    Button {
        objectName: "uploadLogoButton"
        Layout.columnSpan: 4
        Layout.fillWidth: true
        text: qsTr("Upload Logo")
        onClicked: fileDialog.open()

        FileDialog {
            id: fileDialog
            objectName: "logoFileDialog"

            modality: Qt.ApplicationModal
            options: Qt.platform.pluginName === "eglfs" ? FileDialog.ReadOnly | FileDialog.DontUseNativeDialog
                                                        : FileDialog.ReadOnly
            currentFolder: StandardPaths.writableLocation(StandardPaths.DesktopLocation)
            title: qsTr("Please select logo file : ")
            nameFilters: [qsTr("Image files (*.png *.svg *.jpg)")]
            onAccepted: AppSettings.logo = selectedFile
        }
    }

    IdentityField {
        id: establishmentNameTextField
        objectName: "establishmentNameTextField"

        stored: AppSettings.establishment
        placeholderText: qsTr("Establishement Name")
    }
    IdentityField {
        id: streetNameTextField
        objectName: "streetNameTextField"

        stored: AppSettings.address
        placeholderText: qsTr("Street Name")
    }
    IdentityField {
        id: postalCodeTextField
        objectName: "postalCodeTextField"

        stored: AppSettings.postalCode
        placeholderText: qsTr("Postal Code")
        inputMethodHints: Qt.ImhDigitsOnly
    }
    IdentityField {
        id: cityTextField
        objectName: "cityTextField"

        stored: AppSettings.city
        placeholderText: qsTr("City")
    }
    IdentityField {
        id: countryTextField
        objectName: "countryTextField"

        stored: AppSettings.country
        placeholderText: qsTr("Country")
    }
}
