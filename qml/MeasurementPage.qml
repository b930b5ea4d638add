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
        // Rows 1 and 2: row 0 is the no-signal banner's.
        readonly property int row: aWeighted === AppSettings.invertDBValues ? 1 : 2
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
        readonly property int titleBand: row === 1 ? firstBand : -1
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
        readonly property bool fastShown: internal.landscape && AppSettings.displayFastLALCeq
        readonly property bool bandsShown: internal.landscape && AppSettings.displaySpectrums
        // The shown columns stand side by side, so that the banner spans exactly them (a column
        // that only the banner spans would take a share of the width).
        readonly property int bandsColumn: internal.fastShown ? 2 : 1
        readonly property int labelsColumn: 1 + (internal.fastShown ? 1 : 0) + (internal.bandsShown ? 1 : 0)
        readonly property list<Weighting> weightings: [
            Weighting { aWeighted: true },
            Weighting { aWeighted: false }
        ]
        readonly property string slowMinutes: String(AppSettings.slowIntegrationTime / 60)
        readonly property string fastSeconds: String(AppSettings.fastIntegrationTime)
        readonly property int labelPixelSize: internal.wholePixels(page.Window.height / 30)
    }

    rows: 3
    columns: 4
    uniformCellWidths: true

    // Row 0, across the page while the microphone delivers exact zeros: those seconds are not
    // measured, and the levels shown are those of the measured seconds. The level rows give it
    // room; hidden, it takes none.
    Label {
        id: noSignalBanner
        objectName: "noSignalBanner"
        Layout.row: 0
        Layout.column: 0
        Layout.columnSpan: internal.labelsColumn + 1
        Layout.fillWidth: true
        // Its lines decide its height, not its text's natural width.
        Layout.preferredWidth: 0
        visible: QMLAudio.noSignal
        text: qsTr("No signal from the microphone: these seconds are not measured")
        color: "white"
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Math.max(1, internal.labelPixelSize)
        font.bold: true
        padding: internal.labelPixelSize / 3
        background: Rectangle {
            color: Material.color(Material.Orange, Material.Shade800)
            radius: 2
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
            // The two level rows share the height the banner leaves equally.
            Layout.preferredHeight: 0
            Layout.verticalStretchFactor: 1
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
                level: slowTile.modelData.slow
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
            // The two level rows share the height the banner leaves equally.
            Layout.preferredHeight: 0
            Layout.verticalStretchFactor: 1
            visible: internal.fastShown
            titleText: internal.fastSeconds + "s"
            measureValue: internal.wholeDecibels(modelData.fast)
            measureIndex: modelData.fastIndex
            measureColor: fastColor.color
            measureSize: internal.wholePixels(page.height / 2 / 2)
            unitText: modelData.unit

            MeasureThemeNumberItem.LevelColorRule {
                id: fastColor
                index: fastTile.measureIndex
                level: fastTile.modelData.fast
                foreground: fastTile.Material.foreground
            }
        }
    }

    // Next column: three corrected octave bands of the latest second, in landscape only.
    Repeater {
        model: internal.weightings
        delegate: ColumnLayout {
            id: bandColumn
            required property Weighting modelData
            objectName: "bands" + modelData.type
            Layout.row: modelData.row
            Layout.column: internal.bandsColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The two level rows share the height the banner leaves equally.
            Layout.preferredHeight: 0
            Layout.verticalStretchFactor: 1
            visible: internal.bandsShown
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

    // Last column: maximum in force, highest slow level, raw level and overruns.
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
            Layout.column: internal.labelsColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The two level rows share the height the banner leaves equally.
            Layout.preferredHeight: 0
            Layout.verticalStretchFactor: 1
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
