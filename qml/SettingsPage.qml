import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The operator's settings, one section a document: microphone, record mode and audience, trigger
// points, display, start at login, remote mode, language, reset and, where a desktop is missing,
// backup and restore. Each control writes its setting directly; a check box or a maximum of the
// trigger points is tied to it by a synchronizer, which gives it the stored value at completion.
// The buttons of a pair write their setting when their state changes, not through a synchronizer:
// their group unchecks the checked one as the page goes.
ScrollView {
    id: root

    // Sections two by two in landscape windows, one below the other in portrait ones.
    readonly property bool landscape: Window.width >= Window.height
    readonly property real sectionWidth: (landscape ? flowView.width / 2 : flowView.width)
                                         - flowView.padding - flowView.spacing

    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.horizontal.interactive: false
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    contentWidth: availableWidth

    Flow {
        id: flowView

        // The always-on vertical bar lies over the content: the sections stay clear of it.
        width: root.availableWidth - root.effectiveScrollBarWidth
        spacing: 5
        padding: 5

        MicroSettingsItem {
            width: root.sectionWidth
        }

        RecordModeSettingsItem {
            width: root.sectionWidth
            flowSpacing: flowView.spacing
        }

        DisplaySettingsItem {
            width: root.sectionWidth
        }

        MiscSettingsItem {
            width: root.sectionWidth
        }

        BackupSettingsItem {
            width: (root.landscape ? root.Window.width / 2 : root.Window.width) - flowView.padding
                   - flowView.spacing
        }
    }
}
