import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Framed read-out of one large value, with an optional type label (top left), title (top, centred
// on the whole tile) and unit (bottom right). Every text size follows the tile's height and is the
// largest size used: each label shrinks its text until it fits its box.
GroupBox {
    id: tile

    property alias typeText: typeLabel.text
    property int typeSize: tile.typeText !== "" ? Math.trunc(tile.height / 10) || 0 : 0
    property alias titleText: titleLabel.text
    property alias titleColor: titleLabel.color
    property int titleSize: tile.titleText !== "" ? Math.trunc(tile.height / 10) || 0 : 0
    property alias measureValue: valueLabel.text
    property alias measureColor: valueLabel.color
    property int measureSize: Math.trunc(tile.height / 1.5) || 0
    property alias unitText: unitLabel.text
    property alias unitColor: unitLabel.color
    property int unitSize: tile.unitText !== "" ? Math.trunc(tile.height / 10) || 0 : 0
    // Colour index (0 to 3) for the users' level colour rule; the tile does not read it.
    property var measureIndex

    // Level colour rule of a read-out: theme index 0 gives the style's foreground colour, 1, 2 and 3
    // the low, middle and high level colours of the settings. Any other value (undefined, a text, a
    // number out of range) assigns nothing: the read-out keeps the colour class it had. A level that
    // is no finite number (silence, an unmeasured second) reads without a number, so in the
    // foreground colour whatever index the controller gives it or keeps from the last level.
    component LevelColorRule: QtObject {
        id: rule

        // The read-out's theme index (0 to 3).
        property var index
        // The level the read-out shows.
        required property real level
        // The style's foreground colour where the read-out stands.
        required property color foreground
        // The colour to give the read-out's value.
        readonly property color color: !isFinite(rule.level) ? rule.foreground
                                       : rule.colorClass === 1 ? AppSettings.lowLevelColor
                                       : rule.colorClass === 2 ? AppSettings.middleLevelColor
                                       : rule.colorClass === 3 ? AppSettings.highLevelColor
                                       : rule.foreground

        property int colorClass: 0

        function take(value: var) {
            if (value === 0 || value === 1 || value === 2 || value === 3)
                rule.colorClass = value
        }

        onIndexChanged: rule.take(rule.index)
        Component.onCompleted: rule.take(rule.index)
    }

    // Values as the read-outs show them: levels in whole decibels (halves rounded upward), overrun
    // totals as hh:mm:ss.
    component LevelFormat: QtObject {
        // A size in whole pixels, truncated toward zero; 0 for what is not a finite number.
        function wholePixels(size: real): int {
            return isFinite(size) ? Math.trunc(size) : 0
        }

        // What a read-out shows for a level that is no finite number: a second not measured, a
        // window without a measured second (never "NaN", never the last number).
        readonly property string noLevel: "--"

        // The level rounded to the nearest whole number as text; noLevel for a level that is not
        // a finite number (silence measures -Infinity dB, an unmeasured second NaN).
        function wholeDecibels(level: var): string {
            const value = Number(level)
            if (level === undefined || level === null || level === "" || !isFinite(value))
                return noLevel
            return String(Math.round(value) + 0)
        }

        // An overrun total as hh:mm:ss; past a day the hours keep counting.
        function duration(ms: double): string {
            if (!isFinite(ms) || ms < 0)
                return ""
            const time = QMLAudio.msToTime(ms)
            if (ms < 86400000 && time instanceof Date && !isNaN(time.getTime()))
                return Qt.formatTime(time, "hh:mm:ss")
            const seconds = Math.floor(ms / 1000)
            const two = n => (n < 10 ? "0" : "") + n
            return two(Math.floor(seconds / 3600)) + ":" + two(Math.floor(seconds / 60) % 60) + ":" + two(seconds % 60)
        }
    }

    spacing: 2
    padding: 2
    topPadding: 2
    bottomPadding: 2

    GridLayout {
        id: grid

        // Space on both sides of the title while a type label stands beside it.
        readonly property int titleGap: tile.typeSize > 0 && tile.titleSize > 0 ? Math.ceil(tile.titleSize / 4) : 0

        anchors.fill: parent
        columns: 4
        rowSpacing: 0
        columnSpacing: 0

        Label {
            id: typeLabel
            objectName: "typeLabel"
            Layout.row: 0
            Layout.column: 0
            Layout.alignment: Qt.AlignLeft | Qt.AlignTop
            // An empty or zero-sized type label keeps its place in the grid but takes no height.
            Layout.maximumHeight: tile.typeSize > 0 ? Number.POSITIVE_INFINITY : 0
            // Never wider than the title's box beside it (the title's margins are this width and
            // the gaps): a title without a box would not shrink and would run over this label.
            Layout.maximumWidth: Math.max(0, (tile.availableWidth - 2 * grid.titleGap) / 3)
            font.bold: true
            font.pixelSize: Math.max(1, tile.typeSize)
            fontSizeMode: Text.Fit
            minimumPixelSize: 1
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignBottom
            visible: true
        }

        Label {
            id: titleLabel
            objectName: "titleLabel"
            Layout.row: 0
            Layout.column: 1
            Layout.columnSpan: 3
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
            // Apart from the type label also where the title has to shrink to its box (narrow
            // tiles), and centred on the whole tile, not only on the three columns beside it.
            Layout.leftMargin: grid.titleGap
            Layout.rightMargin: typeLabel.width + grid.titleGap
            visible: text !== "" && tile.titleSize > 0
            font.bold: true
            font.pixelSize: Math.max(1, tile.titleSize)
            fontSizeMode: Text.Fit
            minimumPixelSize: 1
            horizontalAlignment: Text.AlignHCenter
            // On the type label's baseline when the title has to shrink.
            verticalAlignment: Text.AlignBottom
        }

        Label {
            id: valueLabel
            objectName: "valueLabel"
            Layout.row: 1
            Layout.column: 0
            Layout.columnSpan: 4
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The value takes what the other rows leave, whatever its own natural size.
            Layout.preferredWidth: 0
            Layout.preferredHeight: 0
            font.pixelSize: Math.max(1, tile.measureSize)
            fontSizeMode: Text.Fit
            minimumPixelSize: 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            visible: tile.measureSize > 0
        }

        Label {
            id: unitLabel
            objectName: "unitLabel"
            Layout.row: 2
            Layout.column: 0
            Layout.columnSpan: 4
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignRight | Qt.AlignBottom
            visible: text !== "" && tile.unitSize > 0
            font.pixelSize: Math.max(1, tile.unitSize)
            fontSizeMode: Text.Fit
            minimumPixelSize: 1
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignBottom
        }
    }
}
