import QtQuick
import QtTest

// Critical messages of a document: the one in a function fails it, the one as the document is
// created fails the program at its end.
TestCase {
    name: "Critical"
    when: windowShown

    Item {
        Component.onCompleted: console.error("a critical message as the document loads")
    }

    function test_criticalFails() {
        console.error("a critical message in a function")
    }
    function test_passes() {
        verify(true)
    }
}
