pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import CommonUI

// The room configurations: the list with the selected one, a search, adding by name and deleting
// after confirmation. The list, its storage and the selection belong to the settings
// (QMLRoomModel, AppSettings.roomIndex); nothing that changes the selection works while a
// measurement runs.
GridLayout {
    id: root

    rows: 4
    columns: 3
    rowSpacing: 10

    // The row of the room named p_name in QMLRoomModel, -1 when none.
    function rowOfRoom(p_name: string): int {
        const count = QMLRoomModel.rowCount()
        for (let row = 0; row < count; ++row) {
            if (QMLRoomModel.data(QMLRoomModel.index(row, 0)) === p_name)
                return row
        }
        return -1
    }

    HeaderBar {
        id: configurationHeaderBar

        Layout.columnSpan: 3
        Layout.fillWidth: true
        visible: AppSettings.initialized
        title: qsTr("Configurations")
    }

    Button {
        objectName: "addConfigurationButton"
        Layout.columnSpan: 3
        Layout.fillWidth: true
        enabled: !QMLAudio.audioMeasuring
        text: qsTr("Add Configuration")
        icon.source: "qrc:/qt/qml/CommonUI/icons/add_black_24dp.svg"
        Material.foreground: Material.accent
        onClicked: roomNameDialog.open()
    }

    // Suggests the rooms whose names hold the typed text (the filtered, sorted view of the list).
    SearchField {
        id: searchTextField
        objectName: "searchTextField"

        Layout.columnSpan: 3
        Layout.fillWidth: true
        enabled: !QMLAudio.audioMeasuring
        suggestionModel: QMLRoomFilterModel
        textRole: "display"
        // Above the setup wizard too, like the dialogs below.
        popup.z: 50
        onTextChanged: AppSettings.filterRooms(text)
        onActivated: (index) => {
            const row = QMLRoomFilterModel.sourceRow(index)
            if (row >= 0)
                AppSettings.roomIndex = row
            searchTextField.text = ""
            searchTextField.popup.close()
        }
    }

    ListView {
        id: roomListView
        objectName: "roomListView"

        Layout.columnSpan: 3
        Layout.fillWidth: true
        Layout.preferredHeight: root.Window.height / 2
        clip: true
        model: QMLRoomModel
        currentIndex: AppSettings.roomIndex

        delegate: ItemDelegate {
            id: control

            required property int index
            required property string modelData

            width: roomListView.width
            enabled: !QMLAudio.audioMeasuring
            text: modelData
            highlighted: index === AppSettings.roomIndex
            Material.foreground: highlighted ? Material.accent : Material.primary
            onClicked: AppSettings.roomIndex = index

            ToolButton {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 5
                text: "-"
                ToolTip.text: qsTr("Delete Configuration")
                ToolTip.visible: hovered
                onClicked: {
                    suppressionDialog.text = qsTr("Are you sure you want to delete configuration ")
                            + "<b>" + control.modelData + "</b> ?"
                    suppressionDialog.indexToRemove = control.index
                    suppressionDialog.nameToRemove = control.modelData
                    suppressionDialog.open()
                }
            }
        }

        // The dialogs (declared here, out of the grid's cells) stand above every other popup of the
    // window, the setup wizard among them.
        Dialog {
            id: roomNameDialog
            objectName: "roomNameDialog"

            readonly property string name: roomNameTextField.text.trim()

            parent: Overlay.overlay
            anchors.centerIn: parent
            z: 50
            modal: false
            closePolicy: Popup.NoAutoClose

            header: HeaderBar {
                title: qsTr("Add Configuration")
            }

            contentItem: TextField {
                id: roomNameTextField
                objectName: "roomNameTextField"

                padding: 10
                implicitWidth: 400
                placeholderText: qsTr("Please enter configuration name")
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9A-Za-zÀ-ÖØ-öø-ÿ'_ -]{1,30}/
                }
                Keys.onReturnPressed: {
                    if (roomNameDialog.name !== "")
                        roomNameDialog.accept()
                }
                Keys.onEnterPressed: roomNameDialog.reject()
            }

            footer: DialogFooter {
                dialog: roomNameDialog
                rejectName: "roomNameCancelButton"
                rejectText: qsTr("Cancel")
                rejectFills: true
                acceptName: "roomNameAddButton"
                acceptText: qsTr("Add")
                acceptable: roomNameDialog.name !== ""
            }

            onOpened: {
                roomNameTextField.clear()
                roomNameTextField.forceActiveFocus()
            }
            onAccepted: {
                if (name !== "")
                    AppSettings.addRoom(name)
            }
        }

        ConfirmationDialog {
            id: suppressionDialog
            objectName: "suppressionDialog"

            property var indexToRemove: -1
            // The name shown to the user: what is deleted, wherever the list has moved it since.
            property string nameToRemove

            parent: root
            anchors.centerIn: parent
            z: 50
            modal: false
            contentItem.implicitWidth: 400
            title: qsTr("Delete Configuration ?")
            iconSource: "qrc:/qt/qml/CommonUI/icons/delete_black_24dp.svg"
            iconColor: Material.primary
            rejectName: "suppressionCancelButton"
            rejectText: qsTr("Cancel")
            acceptName: "suppressionDeleteButton"
            acceptText: qsTr("Delete")

            onAccepted: {
                const row = QMLRoomModel.data(QMLRoomModel.index(indexToRemove, 0)) === nameToRemove
                        ? indexToRemove : root.rowOfRoom(nameToRemove)
                if (row >= 0)
                    AppSettings.removeRoom(row)
            }
        }
    }
}
