import QtQuick
import QtQuick.Layouts

// The document of documentcase.cpp: quiet as it opens; "broken" makes a binding read null,
// "crowded" puts two items in one layout cell; it throws as it is destroyed.
Window {
    id: window

    property bool broken: false
    property bool crowded: false

    width: 200
    height: 100
    visible: true

    Item {
        property Item none: null
        width: window.broken ? none.width : 0
    }
    GridLayout {
        objectName: "grid"
        Item {
            Layout.row: 0
            Layout.column: 0
        }
        Item {
            Layout.row: 0
            Layout.column: window.crowded ? 0 : 1
        }
    }
    Item {
        Component.onDestruction: undefinedAtTheEnd()
    }
}
