import QtQuick
import QtTest

// Warnings between two test cases and as the document is destroyed after the last function: the
// functions pass, the program fails at its end and names both.
Item {
    TestCase {
        id: first
        name: "First"
        when: windowShown

        function test_passes() {
            verify(true)
        }
    }
    // Fires once the first case has ended, before the second starts.
    Timer {
        interval: 0
        running: first.completed
        onTriggered: undefinedBetweenCases()
    }
    TestCase {
        name: "Second"
        when: first.completed

        function test_passes() {
            verify(true)
        }
    }
    // A message of Qt's C++ code that only a document causes, after the last function.
    Text {
        text: "end"
        Component.onDestruction: font = Qt.font({ pixelSize: 0 })
    }
}
