import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// Title strip of dialogs and page sections: a raised pane in the theme's list-highlight colour whose
// bold, centred title takes the full height of the strip.
Pane {
    id: control

    property alias title: titleLabel.text

    implicitHeight: 45
    Material.elevation: 1
    Material.background: Material.listHighlightColor

    Label {
        id: titleLabel

        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.bold: true
        // The largest size, which the fit brings down to the content height; never 0 while the pane
        // has no height yet (Qt warns about a pixel size of 0).
        font.pixelSize: Math.max(1, Math.floor(2 * control.availableHeight))
        fontSizeMode: Label.VerticalFit
    }
}
