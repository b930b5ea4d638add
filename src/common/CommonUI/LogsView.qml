import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The in-memory log text with its clearing and the log retention. The text area takes in only what
// is new (and drops what the log cut at its start), so a message costs the same whatever the
// length of the log; it follows the end while the end is in view and otherwise keeps the lines
// the user is reading where they are.
GridLayout {
    id: root

    columns: 2

    // Positions, counted from the first message ever recorded, of the first character shown and
    // of the end of what is shown (AppMgr.logsSince).
    property real __shownBegin: 0
    property real __shownEnd: 0
    // Whether the view follows the end: true until the user scrolls away from it.
    property bool __following: true
    property bool __scrolling: false

    // The contentY at which the bottom of the view meets the end of the text.
    function getEndPos(): real {
        return scroller.contentHeight * (1.0 - scroller.visibleArea.heightRatio)
    }

    function __scrollTo(y: real) {
        const scrolling = root.__scrolling
        root.__scrolling = true
        scroller.contentY = Math.max(0, y)
        root.__scrolling = scrolling
    }

    function __takeNewLogs() {
        const update = AppMgr.logsSince(root.__shownEnd)
        // Where the user reads, moved up by the height of the lines cut above it. The text area
        // may scroll to its cursor meanwhile (text added where the cursor is): the place is set
        // again at the end.
        let y = scroller.contentY
        root.__scrolling = true
        if (update.begin > root.__shownEnd) {
            // Everything shown has been cut or cleared since.
            textArea.text = update.text
        } else {
            const cut = update.begin - root.__shownBegin
            if (cut > 0) {
                const height = scroller.contentHeight
                textArea.remove(0, cut)
                y -= height - scroller.contentHeight
            }
            if (update.text.length > 0)
                textArea.insert(textArea.length, update.text)
        }
        root.__shownBegin = update.begin
        root.__shownEnd = update.end
        root.__scrollTo(root.__following ? root.getEndPos() : Math.min(y, root.getEndPos()))
        root.__scrolling = false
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
        onContentYChanged: if (!root.__scrolling) root.__following = contentY >= root.getEndPos() - 1
        onHeightChanged: if (root.__following) root.__scrollTo(root.getEndPos())

        TextArea.flickable: TextArea {
            id: textArea

            readOnly: true
            wrapMode: Text.Wrap
            Component.onCompleted: {
                LogsViewDocument.disableUndo(textArea.textDocument)
                const update = AppMgr.logsSince(0)
                textArea.text = update.text
                root.__shownBegin = update.begin
                root.__shownEnd = update.end
                root.__scrollTo(root.getEndPos())
            }
        }
    }

    Connections {
        target: AppMgr

        function onLogsChanged() {
            root.__takeNewLogs()
        }
    }
}
