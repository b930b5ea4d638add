import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The large "hh:mm" read-out above the dial, with AM and PM buttons for the 12-hour form. Measured
// on "99:99" so that it keeps its place while the digits change.
Item {
    id: root

    property var time: new Date(1970, 0, 1, 0, 0)
    property bool am: true
    property bool showAmPm: true
    property bool hoursActive: true
    // Four times the application font's size in pixels (it is set in points).
    property int fontPixelSize: 4 * applicationFontProbe.fontInfo.pixelSize

    signal hoursSelected()
    signal minutesSelected()
    signal amSelected()
    signal pmSelected()

    implicitWidth: fullMetrics.width + amPmColumn.implicitWidth + 80
    implicitHeight: fullMetrics.height

    Text {
        id: applicationFontProbe
        visible: false
    }

    TextMetrics {
        id: fullMetrics
        font: hoursLabel.font
        text: "99:99"
    }

    TextMetrics {
        id: twoDigitMetrics
        font.family: hoursLabel.font.family
        font.pixelSize: hoursLabel.fontInfo.pixelSize
        text: "99"
    }

    TimeComponentLabel {
        id: colonLabel
        anchors.centerIn: parent
        text: ":"
        font.pixelSize: root.fontPixelSize
        dim: true
        interactive: false
    }

    TimeComponentLabel {
        id: hoursLabel
        objectName: "hoursLabel"
        x: colonLabel.x - twoDigitMetrics.width - 4
        anchors.verticalCenter: parent.verticalCenter
        text: Qt.formatTime(root.time, "hh")
        font.pixelSize: root.fontPixelSize
        dim: !root.hoursActive
        onTapped: root.hoursSelected()
    }

    TimeComponentLabel {
        id: minutesLabel
        objectName: "minutesLabel"
        x: colonLabel.x + colonLabel.width + 4
        anchors.verticalCenter: parent.verticalCenter
        text: Qt.formatTime(root.time, "mm")
        font.pixelSize: root.fontPixelSize
        dim: root.hoursActive
        onTapped: root.minutesSelected()
    }

    ColumnLayout {
        id: amPmColumn
        spacing: 0
        visible: root.showAmPm
        x: colonLabel.x + colonLabel.width / 2 + fullMetrics.width / 2 + 12
        anchors.verticalCenter: minutesLabel.verticalCenter

        ToolButton {
            objectName: "amButton"
            text: qsTr("AM")
            Layout.preferredWidth: 0.7 * implicitWidth + 1
            Layout.preferredHeight: 0.7 * implicitHeight
            Material.foreground: Material.color(Material.Indigo, root.am ? Material.Shade500 : Material.Shade100)
            onClicked: {
                root.am = true
                root.amSelected()
            }
        }

        ToolButton {
            objectName: "pmButton"
            text: qsTr("PM")
            Layout.preferredWidth: 0.7 * implicitWidth + 1
            Layout.preferredHeight: 0.7 * implicitHeight
            Material.foreground: Material.color(Material.Indigo, root.am ? Material.Shade100 : Material.Shade500)
            onClicked: {
                root.am = false
                root.pmSelected()
            }
        }
    }
}
