import QtQuick

// The "About" page: the application's information centred in the place it is given.
Item {
    property alias vendorLogo: appInfo.vendorLogo

    AppInfo {
        id: appInfo
        objectName: "appInfo"
        anchors.centerIn: parent
    }
}
