import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The in-memory log text, kept scrolled to its end, with its clearing and the log retention.
GridLayout {
    id: root

    columns: 2

    // The contentY at which the bottom of the view meets the end of the text.
    function getEndPos(): real {
        return scroller.contentHeight * (1.0 - scroller.visibleArea.heightRatio)
    }

    CheckBox {
        id: retentionCheckBox

        Layout.fillWidth: true
        text: qsTr("Logs Retention (Days)")
        Component.onCompleted: checked = AppSettings.baseSettings.logsRetention !== 0
        onCheckedChanged: AppSettings.baseSettings.logsRetention = checked ? logRetentionSpinBox.value : 0
    }

    SpinBox {
        id: logRetentionSpinBox

        Layout.fillWidth: true
        from: 7
        to: 365
        stepSize: 1

        // Retention off (0) leaves the number shown as it is, so ticking the box again stores it.
        Binding on value {
            when: AppSettings.baseSettings.logsRetention !== 0
            value: AppSettings.baseSettings.logsRetention
            restoreMode: Binding.RestoreNone
        }
    }

    Button {
        Layout.fillWidth: true
        text: qsTr("Clear Logs")
        onClicked: AppMgr.logs = ""
    }

    Button {
        Layout.fillWidth: true
        text: qsTr("Save Logs")
    }

    Flickable {
        id: scroller

        Layout.columnSpan: 2
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        TextArea.flickable: TextArea {
            id: textArea

            readOnly: true
            wrapMode: Text.Wrap
            text: AppMgr.logs
        }
    }

    Connections {
        target: AppMgr

        function onLogsChanged() {
            scroller.contentY = root.getEndPos()
        }
    }
}
