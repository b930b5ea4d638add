pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Effects
import QtQuick.Layouts
import CommonUI

// Floating window of the two fifteen-minute levels, coloured against the operator's maxima, under
// a fixed heading and the establishment's name, with its logo below.
ApplicationWindow {
    id: window

    property alias vendorLogo: vendorImage.source

    Material.theme: AppSettings.baseSettings.darkModeEnabled ? Material.Dark : Material.Light

    MeasureThemeNumberItem.LevelFormat {
        id: format
    }

    // Below the grid, which is drawn above it where they overlap.
    ToolButton {
        id: fullScreenButton
        objectName: "fullScreenButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        anchors.bottomMargin: 10
        readonly property bool fullScreen: window.visibility === Window.FullScreen
        visible: AppMgr.applicationType === Type.TypeDesktop
        checkable: true
        checked: fullScreenButton.fullScreen
        icon.source: fullScreenButton.fullScreen ? "qrc:/qt/qml/CommonUI/icons/fullscreen_exit_black_24dp.svg"
                                       : "qrc:/qt/qml/CommonUI/icons/fullscreen_black_24dp.svg"
        ToolTip.text: fullScreenButton.fullScreen ? qsTr("Exit Fullscreen") : qsTr("Fullscreen")
        // Only the user's click changes the window: leaving full screen another way (minimised,
        // the system's controls) just unchecks the button.
        onToggled: window.visibility = checked ? Window.FullScreen : Window.Windowed
    }

    GridLayout {
        id: rootLayout
        anchors.fill: parent
        anchors.margins: 10
        columns: 4
        rows: 5
        rowSpacing: 5
        columnSpacing: 0

        Label {
            Layout.columnSpan: 4
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.alignment: Qt.AlignCenter
            text: qsTr("Average sound exposure over 15 minutes")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }

        ToolSeparator {
            Layout.columnSpan: 4
            Layout.fillWidth: true
            orientation: Qt.Horizontal
        }

        Label {
            id: establishmentLabel
            objectName: "establishmentLabel"
            Layout.columnSpan: 4
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.alignment: Qt.AlignCenter
            text: AppSettings.establishment
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }

        MeasureThemeNumberItem {
            id: laeqTile
            objectName: "laeqTile"
            Layout.columnSpan: 2
            Layout.preferredWidth: window.width / 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: 10
            measureValue: format.wholeDecibels(QMLAudio.slowLAeq)
            measureIndex: QMLAudio.slowLAeqThemeIndex
            measureColor: laeqColor.color
            measureSize: Math.trunc(window.height / 2)
            unitText: "dBA"

            MeasureThemeNumberItem.LevelColorRule {
                id: laeqColor
                index: laeqTile.measureIndex
                level: QMLAudio.slowLAeq
                foreground: laeqTile.Material.foreground
            }
        }

        MeasureThemeNumberItem {
            id: lceqTile
            objectName: "lceqTile"
            Layout.columnSpan: 2
            Layout.preferredWidth: window.width / 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: 10
            measureValue: format.wholeDecibels(QMLAudio.slowLCeq)
            measureIndex: QMLAudio.slowLCeqThemeIndex
            measureColor: lceqColor.color
            measureSize: Math.trunc(window.height / 2)
            unitText: "dBC"

            MeasureThemeNumberItem.LevelColorRule {
                id: lceqColor
                index: lceqTile.measureIndex
                level: QMLAudio.slowLCeq
                foreground: lceqTile.Material.foreground
            }
        }

        Image {
            id: logoImage
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: window.height / 8
            source: AppSettings.logo
            sourceSize.width: window.height / 8
            sourceSize.height: window.height / 8
            fillMode: Image.PreserveAspectFit
        }

        Image {
            id: vendorImage
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: window.height / 8
            sourceSize.width: window.height / 8
            sourceSize.height: window.height / 8
            fillMode: Image.PreserveAspectFit
            visible: false
            layer.enabled: true
            layer.effect: MultiEffect {
                brightness: 1.0
                colorization: 1.0
                colorizationColor: window.Material.accent
            }
        }

        // Beside the logo, in the cells the hidden vendor image leaves, while the microphone
        // delivers exact zeros: the levels above are those of the measured seconds only. No higher
        // than the logo, so the level tiles keep their size.
        Label {
            id: noSignalLabel
            objectName: "noSignalLabel"
            Layout.row: 4
            Layout.column: 2
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.preferredWidth: window.width / 2
            Layout.preferredHeight: window.height / 8
            Layout.maximumHeight: window.height / 8
            visible: QMLAudio.noSignal
            text: qsTr("No signal from the microphone: these seconds are not measured")
            color: "white"
            font.bold: true
            font.pixelSize: Math.max(1, Math.trunc(window.height / 16))
            fontSizeMode: Text.Fit
            minimumPixelSize: 1
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            padding: 4
            background: Rectangle {
                color: Material.color(Material.Orange, Material.Shade800)
                radius: 2
            }
        }
    }
}
