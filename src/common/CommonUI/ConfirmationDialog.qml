pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Effects
import QtQuick.Layouts

// A question put to the user, centred in the window's overlay and closed only by an answer: the
// title pane, an icon tinted by a colourisation effect, an eighth of the window high (none without
// an icon source), a word-wrapped text and the footer with the negative answer (rejectText) and
// the positive one (acceptText). Controls given in contentAbove stand between the icon and the
// text, those in contentBelow under the text; a dialog that answers otherwise gives its own
// buttons to answers, its DialogFooter.
Dialog {
    id: root

    property url iconSource
    property color iconColor: Material.accent
    property alias text: label.text
    property alias textName: label.objectName
    property alias contentSpacing: column.spacing
    property alias contentAbove: above.data
    property alias contentBelow: below.data
    property alias rejectText: dialogFooter.rejectText
    property alias rejectName: dialogFooter.rejectName
    property alias acceptText: dialogFooter.acceptText
    property alias acceptName: dialogFooter.acceptName
    readonly property alias answers: dialogFooter

    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.NoAutoClose

    header: HeaderBar {
        title: root.title
    }

    contentItem: ColumnLayout {
        id: column

        spacing: 10

        Image {
            readonly property real size: root.parent ? root.parent.Window.height / 8 : 0

            visible: root.iconSource.toString() !== ""
            source: root.iconSource
            fillMode: Image.PreserveAspectFit
            sourceSize.width: size
            sourceSize.height: size
            Layout.preferredHeight: size
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
            layer.enabled: true
            layer.effect: MultiEffect {
                brightness: 1.0
                colorization: 1.0
                colorizationColor: root.iconColor
            }
        }
        ColumnLayout {
            id: above

            visible: children.length > 0
            spacing: column.spacing
            Layout.fillWidth: true
        }
        Label {
            id: label

            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        ColumnLayout {
            id: below

            visible: children.length > 0
            spacing: column.spacing
            Layout.fillWidth: true
        }
    }

    footer: DialogFooter {
        id: dialogFooter

        dialog: root
    }
}
