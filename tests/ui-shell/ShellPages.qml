import QtQuick
import QtQuick.Controls
import Qt.labs.synchronizer

// The shell with three menu rows and a page of its own colour for each, tied as a root document
// ties its page stack.
ShellFixture {
    id: pagesWindow

    filled: false
    Component.onCompleted: fillMenu(3)

    SwipeView {
        anchors.fill: parent
        interactive: false

        Synchronizer on currentIndex {
            property alias source: pagesWindow.currentIndex
        }

        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                color: Qt.hsva(index / 3, 1, 1, 1)
            }
        }
    }
}
