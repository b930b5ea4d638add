import QtQuick
import QtQuick.Controls

// The establishment form and the room configurations: side by side in a landscape (or square)
// window, one above the other in a portrait one.
ScrollView {
    id: root

    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.horizontal.interactive: false
    contentWidth: availableWidth

    Flow {
        id: flowView

        readonly property real sectionWidth: (root.Window.width >= root.Window.height ? width / 2 : width)
                                             - padding - spacing

        width: root.width
        spacing: 5
        padding: 5

        UserInfoItem {
            width: flowView.sectionWidth
        }
        RoomConfigItem {
            width: flowView.sectionWidth
        }
    }
}
