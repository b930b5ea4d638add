pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Live read-out of a measurement: one row per weighting (LCeq on top unless the settings invert
// the rows) with the slow and fast levels, three corrected octave bands and the labels of maxima,
// raw level and overruns. Read-only: everything is a binding on the settings and the controller.
GridLayout {
    id: page

    // What one row shows, for one weighting.
    component Weighting: QtObject {
        required property bool aWeighted
        readonly property int row: aWeighted === AppSettings.invertDBValues ? 0 : 1
        readonly property string type: aWeighted ? "LAeq" : "LCeq"
        readonly property string unit: aWeighted ? "dBA" : "dBC"
        readonly property real slow: aWeighted ? QMLAudio.slowLAeq : QMLAudio.slowLCeq
        readonly property int slowIndex: aWeighted ? QMLAudio.slowLAeqThemeIndex : QMLAudio.slowLCeqThemeIndex
        readonly property real fast: aWeighted ? QMLAudio.fastLAeq : QMLAudio.fastLCeq
        readonly property int fastIndex: aWeighted ? QMLAudio.fastLAeqThemeIndex : QMLAudio.fastLCeqThemeIndex
        readonly property list<real> bands: aWeighted ? QMLAudio.octaveASpectrums : QMLAudio.octaveCSpectrums
        // The three bands of the row: 250, 500 and 1000 Hz for A, 31, 63 and 125 Hz for C.
        readonly property int firstBand: aWeighted ? 3 : 0
        // The band tile that carries the spectrum title: the top tile of the top row.
        readonly property int titleBand: row === 0 ? firstBand : -1
        readonly property int maximum: aWeighted ? AppSettings.maxdBA : AppSettings.maxdBC
        readonly property real slowMax: aWeighted ? QMLAudio.slowMaxLAeq : QMLAudio.slowMaxLCeq
        readonly property real raw: aWeighted ? QMLAudio.rawLAeq : QMLAudio.rawLCeq
        readonly property int overrunCount: aWeighted ? QMLAudio.lAeqOverrunCount : QMLAudio.lCeqOverrunCount
        readonly property double overrunTime: aWeighted ? QMLAudio.lAeqOverrunTime : QMLAudio.lCeqOverrunTime
    }

    // The page's own values, kept off its interface.
    MeasureThemeNumberItem.LevelFormat {
        id: internal

        // Equal sides count as portrait: only the slow tiles and the labels show.
        readonly property bool landscape: page.Window.width > page.Window.height
        readonly property list<Weighting> weightings: [
            Weighting { aWeighted: true },
            Weighting { aWeighted: false }
        ]
        readonly property string slowMinutes: String(AppSettings.slowIntegrationTime / 60)
        readonly property string fastSeconds: String(AppSettings.fastIntegrationTime)
        readonly property int labelPixelSize: internal.wholePixels(page.Window.height / 30)
    }

    rows: 2
    columns: 4
    uniformCellWidths: true
    uniformCellHeights: true

    // Over the top edge of the page while the microphone delivers exact zeros: those seconds are
    // not measured, and the levels shown are those of the measured seconds. It covers the top
    // row's titles while it shows; a popup takes no cell of the layout.
    Popup {
        objectName: "noSignalBanner"
        visible: QMLAudio.noSignal && page.visible
        // At the top left of its parent, the page; no layout manages a popup.
        // qmllint disable Quick.layout-positioning
        x: 0
        y: 0
        width: page.width
        // qmllint enable Quick.layout-positioning
        closePolicy: Popup.NoAutoClose
        modal: false
        focus: false
        padding: internal.labelPixelSize / 2
        Material.background: Material.color(Material.Orange, Material.Shade800)
        Material.elevation: 6

        contentItem: Label {
            objectName: "noSignalText"
            text: qsTr("No signal from the microphone: these seconds are not measured")
            color: "white"
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Math.max(1, internal.labelPixelSize)
            font.bold: true
        }
    }

    // Column 0: slow levels.
    Repeater {
        model: internal.weightings
        delegate: MeasureThemeNumberItem {
            id: slowTile
            required property Weighting modelData
            objectName: "slow" + modelData.type
            Layout.row: modelData.row
            Layout.column: 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            titleText: internal.slowMinutes + "min"
            measureValue: internal.wholeDecibels(modelData.slow)
            measureIndex: modelData.slowIndex
            measureColor: slowColor.color
            measureSize: internal.wholePixels(page.height / 2 / 1.25)
            typeText: modelData.type
            unitText: modelData.unit

            MeasureThemeNumberItem.LevelColorRule {
                id: slowColor
                index: slowTile.measureIndex
                foreground: slowTile.Material.foreground
            }
        }
    }

    // Column 1: fast levels, in landscape only.
    Repeater {
        model: internal.weightings
        delegate: MeasureThemeNumberItem {
            id: fastTile
            required property Weighting modelData
            objectName: "fast" + modelData.type
            Layout.row: modelData.row
            Layout.column: 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: internal.landscape && AppSettings.displayFastLALCeq
            titleText: internal.fastSeconds + "s"
            measureValue: internal.wholeDecibels(modelData.fast)
            measureIndex: modelData.fastIndex
            measureColor: fastColor.color
            measureSize: internal.wholePixels(page.height / 2 / 2)
            unitText: modelData.unit

            MeasureThemeNumberItem.LevelColorRule {
                id: fastColor
                index: fastTile.measureIndex
                foreground: fastTile.Material.foreground
            }
        }
    }

    // Column 2: three corrected octave bands of the latest second, in landscape only.
    Repeater {
        model: internal.weightings
        delegate: ColumnLayout {
            id: bandColumn
            required property Weighting modelData
            objectName: "bands" + modelData.type
            Layout.row: modelData.row
            Layout.column: 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: internal.landscape && AppSettings.displaySpectrums
            uniformCellSizes: true
            spacing: 0

            Repeater {
                // A count, not the list: the tiles stay while the values change every second.
                model: bandColumn.modelData.bands.length
                delegate: MeasureThemeNumberItem {
                    id: bandTile
                    required property int index
                    objectName: "band" + index
                    readonly property var frequency: QMLAudio.octaveFrequencies[index]
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: index >= bandColumn.modelData.firstBand && index < bandColumn.modelData.firstBand + 3
                    measureValue: internal.wholeDecibels(bandColumn.modelData.bands[index])
                    measureSize: internal.wholePixels(bandColumn.height)
                    typeText: bandTile.frequency !== undefined ? bandTile.frequency + " Hz" : ""
                    typeSize: internal.wholePixels(bandTile.height / 6)
                    titleText: index === bandColumn.modelData.titleBand ? qsTr("Corrected Spectrum Values (1s)") : ""
                    titleSize: internal.wholePixels(bandTile.height / 6)
                    unitText: bandColumn.modelData.unit
                }
            }
        }
    }

    // Column 3: maximum in force, highest slow level, raw level and overruns.
    Repeater {
        model: internal.weightings
        delegate: ColumnLayout {
            id: labelColumn
            required property Weighting modelData
            objectName: "labels" + modelData.type
            readonly property list<string> texts: [
                qsTr("Reglementary") + " : " + modelData.maximum + " " + modelData.unit,
                qsTr("Max") + " (" + internal.slowMinutes + "min) : " + internal.wholeDecibels(modelData.slowMax) + " " + modelData.unit,
                qsTr("Raw") + " (" + internal.fastSeconds + "s) : " + internal.wholeDecibels(modelData.raw) + " " + modelData.unit,
                qsTr("Overruns") + " : " + modelData.overrunCount,
                qsTr("Duration") + " : " + internal.duration(modelData.overrunTime)
            ]
            Layout.row: modelData.row
            Layout.column: 3
            Layout.fillWidth: true
            Layout.fillHeight: true
            uniformCellSizes: true
            spacing: 0

            Repeater {
                model: labelColumn.texts.length
                delegate: GroupBox {
                    id: frame
                    required property int index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 0

                    Label {
                        objectName: "label" + frame.index
                        anchors.fill: parent
                        text: labelColumn.texts[frame.index]
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Math.max(1, internal.labelPixelSize)
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 1
                    }
                }
            }
        }
    }
}
