import QtQuick

// Outline over an item (its parent unless told), above the item's other children: for laying out
// pages.
Rectangle {
    property Item toFill: parent
    property color customColor: "yellow"
    property int customThickness: 1

    anchors.fill: toFill
    z: 200
    color: "transparent"
    border.color: customColor
    border.width: customThickness
}
