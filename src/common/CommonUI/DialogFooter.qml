pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The raised strip at the foot of a dialog with its answers in a row: by default the negative one,
// which rejects the dialog, then the positive one, which accepts it, each half the dialog's content
// wide. An answer without a text is not offered; buttons given to the footer join the row, for a
// dialog that answers otherwise.
Pane {
    id: footer

    required property Dialog dialog
    property alias rejectText: rejectButton.text
    property alias rejectName: rejectButton.objectName
    property alias acceptText: acceptButton.text
    property alias acceptName: acceptButton.objectName
    // Whether the positive answer is offered now.
    property bool acceptable: true
    // The negative answer takes what the positive one leaves, the whole row while it is not offered.
    property bool rejectFills: false
    // The list-highlight colour over the dialog's rather than over what lies behind the strip, so
    // that the elevation's shadow does not show through.
    property bool opaque: false
    property alias buttonSpacing: row.spacing
    property alias uniformCellSizes: row.uniformCellSizes
    default property alias buttons: row.data

    Material.elevation: 1
    Material.background: opaque ? Qt.tint(dialog.Material.dialogColor, Material.listHighlightColor)
                                : Material.listHighlightColor

    RowLayout {
        id: row

        anchors.fill: parent

        ToolButton {
            id: rejectButton

            visible: text !== ""
            Layout.fillWidth: footer.rejectFills
            Layout.preferredWidth: footer.dialog.availableWidth / 2
            onClicked: footer.dialog.reject()
        }
        ToolButton {
            id: acceptButton

            visible: text !== "" && footer.acceptable
            Layout.preferredWidth: footer.dialog.availableWidth / 2
            onClicked: footer.dialog.accept()
        }
    }
}
