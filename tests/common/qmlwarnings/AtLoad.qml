import QtQuick
import QtQuick.Layouts
import QtTest

// Warnings as the document is created, before any test function: its functions pass, the program
// fails at its end and names both.
TestCase {
    name: "AtLoad"
    when: windowShown

    // A message of Qt's C++ code that only a document causes: two items in one layout cell.
    GridLayout {
        Item {
            Layout.row: 0
            Layout.column: 0
        }
        Item {
            Layout.row: 0
            Layout.column: 0
        }
    }
    // A warning of the QML engine.
    Item {
        property Item none: null
        width: none.width
    }

    function test_passes() {
        verify(true)
    }
}
