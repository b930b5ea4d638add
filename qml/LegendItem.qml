pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Legend of a chart: for each series of inputSeries, in list order, and for each entry of its
// legend data, a colour marker and the entry's name. The second series' marker is two short dashes,
// every other one a single bar; the names take the chart theme's y-axis label colour and wrap
// when the row is given less than its natural width.
RowLayout {
    id: legend

    // The series to show, in order.
    property var inputSeries: []
    // The chart whose theme colours the names.
    property var inputChart

    spacing: 20

    Repeater {
        model: legend.inputSeries
        delegate: Repeater {
            id: seriesEntries

            required property var modelData
            required property int index
            readonly property bool dashed: seriesEntries.index === 1

            model: seriesEntries.modelData ? seriesEntries.modelData.legendData : []
            delegate: RowLayout {
                id: entry

                required property var modelData

                objectName: "legendEntry"
                Layout.fillWidth: true
                spacing: 5

                RowLayout {
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 4

                    Repeater {
                        model: seriesEntries.dashed ? 2 : 1
                        delegate: Rectangle {
                            objectName: "legendMarker"
                            Layout.preferredWidth: seriesEntries.dashed ? 8 : 16
                            Layout.preferredHeight: 5
                            color: entry.modelData.color
                        }
                    }
                }

                Label {
                    objectName: "legendLabel"
                    // Where the row is narrower than its names, they wrap.
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    wrapMode: Text.Wrap
                    text: entry.modelData.label
                    color: legend.inputChart ? legend.inputChart.theme.axisY.labelTextColor : palette.windowText
                }
            }
        }
    }
}
